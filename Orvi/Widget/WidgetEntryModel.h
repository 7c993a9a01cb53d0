#pragma once

#include "Orvi/Domain/EntityID.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

class WidgetEntryWork;

// What the widget entry screen shows for one conversation: the note the tapped widget stood for
// (or the conversation's latest), its picture, and whether the note or the conversation can still
// be opened. Only the load writes it. Main thread.
class WidgetEntryModel : public ObservableObject {
    Q_OBJECT
  public:
    WidgetEntryModel(EntityID<ConversationKind> conversationId,
                     std::optional<EntityID<NoteKind>> tappedNoteId, std::shared_ptr<WidgetEntryWork> work);

    // Chooses the note and reads what the card shows; its outcome stays for the model's life.
    QCoro::Task<> load();

    const EntityID<ConversationKind>& conversationId() const { return conversationId_; }
    const std::optional<EntityID<NoteKind>>& tappedNoteId() const { return tappedNoteId_; }
    bool loading() const { return loading_; }
    const std::optional<EntityID<NoteKind>>& noteId() const { return noteId_; }
    const std::optional<std::filesystem::path>& picture() const { return picture_; }
    bool unavailable() const { return unavailable_; }
    bool conversationGone() const { return conversationGone_; }
    // The conversation is known to hold no drawing.
    bool empty() const { return empty_; }
    bool canEdit() const { return noteId_ && !unavailable_ && !loading_ && !conversationGone_; }

  private:
    const EntityID<ConversationKind> conversationId_;
    const std::optional<EntityID<NoteKind>> tappedNoteId_;
    const std::shared_ptr<WidgetEntryWork> work_;
    bool loading_ = true;
    std::optional<EntityID<NoteKind>> noteId_;
    std::optional<std::filesystem::path> picture_;
    bool unavailable_ = false;
    bool conversationGone_ = false;
    bool empty_ = false;
};

} // namespace orvi
