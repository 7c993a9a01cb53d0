#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/NoteFailure.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <string>

namespace orvi {

// The server's side of a fresh live note: creating it, renewing its hold and releasing it.
class LiveNoteHolding {
  public:
    virtual ~LiveNoteHolding() = default;
    // A live note in the conversation on the given paper.
    virtual QCoro::Task<NoteResult<Note>> start(EntityID<ConversationKind> conversationId,
                                                uint32_t paper) = 0;
    virtual QCoro::Task<NoteResult<void>> renew(EntityID<NoteKind> noteId) = 0;
    // Never fails to the caller; runs on by itself.
    virtual void release(EntityID<NoteKind> noteId, bool posting) = 0;
};

// The three calls over the API client, with protected access. A release that does not arrive is
// logged and otherwise dropped.
class LiveNoteService : public LiveNoteHolding {
  public:
    // `api` outlives the service.
    explicit LiveNoteService(APIClient& api) : api_(api) {}

    QCoro::Task<NoteResult<Note>> start(EntityID<ConversationKind> conversationId, uint32_t paper) override;
    QCoro::Task<NoteResult<void>> renew(EntityID<NoteKind> noteId) override;
    void release(EntityID<NoteKind> noteId, bool posting) override;

  private:
    APIClient& api_;
    // Releases, which outlive the canvas that let go of its note.
    TaskScope releases_;
};

} // namespace orvi
