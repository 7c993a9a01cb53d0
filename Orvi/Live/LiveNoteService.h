#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Domain/NoteFailure.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <string>

namespace orvi {

// The server's side of a fresh live note: creating it, renewing its hold and releasing it.
class LiveNoteHolding {
  public:
    virtual ~LiveNoteHolding() = default;
    // A live note in the conversation on the given paper. Once `cancellation` is cancelled the start
    // ends cancelled at once; the service finishes it and releases the note it made.
    virtual QCoro::Task<NoteResult<Note>> start(EntityID<ConversationKind> conversationId, uint32_t paper,
                                                CancellationToken cancellation) = 0;
    virtual QCoro::Task<NoteResult<void>> renew(EntityID<NoteKind> noteId) = 0;
    // Never fails to the caller; runs on by itself.
    virtual void release(EntityID<NoteKind> noteId, bool posting) = 0;
};

// The three calls over the API client, with protected access. A start runs in the service's scope,
// so that one its caller gave up on still ends with its note released. A release that does not
// arrive is logged and otherwise dropped.
class LiveNoteService : public LiveNoteHolding {
  public:
    // `api` outlives the service.
    explicit LiveNoteService(APIClient& api) : api_(api) {}

    QCoro::Task<NoteResult<Note>> start(EntityID<ConversationKind> conversationId, uint32_t paper,
                                        CancellationToken cancellation) override;
    QCoro::Task<NoteResult<void>> renew(EntityID<NoteKind> noteId) override;
    void release(EntityID<NoteKind> noteId, bool posting) override;

  private:
    struct Creation;
    QCoro::Task<void> create(EntityID<ConversationKind> conversationId, uint32_t paper,
                             std::shared_ptr<Creation> creation);

    APIClient& api_;
    // Starts and releases, which outlive the canvas that let go of its note.
    TaskScope releases_;
};

} // namespace orvi
