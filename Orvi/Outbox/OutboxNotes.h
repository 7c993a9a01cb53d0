#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/NoteFailure.h"

#include <QCoroTask>

#include <cstdint>

namespace orvi {

// The note repository as the outbox and its publisher use it: the note's current content read from
// the backend, a published note written through (which its watchers hear of), and the cached revision
// format of a conversation forgotten.
class OutboxNotes {
  public:
    virtual ~OutboxNotes() = default;

    virtual QCoro::Task<NoteResult<NoteContent>> currentContent(EntityID<NoteKind> noteId) = 0;
    // Writes the note to the local store while `generation` is still the session's; never fails.
    virtual QCoro::Task<void> storeNote(Note note, uint64_t generation) = 0;
    virtual void forgetRevisionFormat(const EntityID<ConversationKind>& conversationId) = 0;
};

} // namespace orvi
