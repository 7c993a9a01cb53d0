#pragma once

#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/Note.h"

#include <QCoroTask>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

// Where the widget projector reads what it projects. Every operation answers with an empty or absent
// value instead of failing. Main thread.
class WidgetSources {
  public:
    virtual ~WidgetSources() = default;

    virtual QCoro::Task<std::optional<std::string>> partnerUserId() = 0;
    virtual QCoro::Task<std::vector<Conversation>> conversations() = 0;
    virtual QCoro::Task<std::vector<Note>> notes(EntityID<ConversationKind> conversationId) = 0;
    // Everyone who has drawn on the note.
    virtual QCoro::Task<std::set<std::string>> contributors(EntityID<NoteKind> noteId) = 0;
    // A local file holding the composite picture of the note's revision.
    virtual QCoro::Task<std::optional<std::filesystem::path>>
    compositePicture(EntityID<NoteKind> noteId, EntityID<RevisionKind> revisionId) = 0;
};

} // namespace orvi
