#pragma once

#include "Orvi/Domain/EntityID.h"

#include <QCoroTask>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

class ConversationRepository;
class NoteRepository;

// What the widget entry screen reads. None of the operations fails: each turns what it calls into
// its answer. Main thread.
class WidgetEntryWork {
  public:
    // The conversation's latest note, and whether that answer is known rather than a failed read.
    struct LatestNote {
        std::optional<EntityID<NoteKind>> noteId;
        bool known = false;
        friend bool operator==(const LatestNote&, const LatestNote&) = default;
    };

    virtual ~WidgetEntryWork() = default;

    virtual QCoro::Task<bool> isInaccessible(EntityID<ConversationKind> conversationId) = 0;
    virtual QCoro::Task<LatestNote> latestNote(EntityID<ConversationKind> conversationId) = 0;
    virtual QCoro::Task<std::optional<std::filesystem::path>>
    picture(EntityID<ConversationKind> conversationId, EntityID<NoteKind> noteId) = 0;
    virtual QCoro::Task<bool> isAvailable(EntityID<ConversationKind> conversationId,
                                          EntityID<NoteKind> noteId) = 0;
};

// The entry's reads over the cached conversations, the notes and the widget's own folder: the widget's
// projection and picture for the signed-in account come first, the local store and media cache next.
class AppWidgetEntryWork : public WidgetEntryWork {
  public:
    using Account = std::function<std::optional<std::string>()>;

    // Without a folder, only the local store and the media cache are read.
    AppWidgetEntryWork(std::shared_ptr<ConversationRepository> conversations,
                       std::shared_ptr<NoteRepository> notes, std::optional<std::filesystem::path> folder,
                       Account account);

    QCoro::Task<bool> isInaccessible(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<LatestNote> latestNote(EntityID<ConversationKind> conversationId) override;
    QCoro::Task<std::optional<std::filesystem::path>> picture(EntityID<ConversationKind> conversationId,
                                                              EntityID<NoteKind> noteId) override;
    QCoro::Task<bool> isAvailable(EntityID<ConversationKind> conversationId,
                                  EntityID<NoteKind> noteId) override;

  private:
    std::shared_ptr<ConversationRepository> conversations_;
    std::shared_ptr<NoteRepository> notes_;
    std::optional<std::filesystem::path> folder_;
    Account account_;
};

} // namespace orvi
