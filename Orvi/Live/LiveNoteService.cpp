#include "Orvi/Live/LiveNoteService.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/BodyRecords.h"
#include "Orvi/Concurrency/Latch.h"
#include "OrviCore/Json/Json.h"

#include <QLoggingCategory>

namespace orvi {

Q_DECLARE_LOGGING_CATEGORY(notesLog)

namespace {

QCoro::Task<void> releaseHold(APIClient& api, Endpoint endpoint, CancellationToken cancellation) {
    auto released = co_await backendCall(api, std::move(endpoint), cancellation);
    if (!released) {
        qCInfo(notesLog, "A live note release did not arrive");
    }
}

} // namespace

// One start, shared by its caller and the task that makes it.
struct LiveNoteService::Creation {
    std::optional<NoteResult<Note>> made;
    Latch done;
    bool abandoned = false;
};

QCoro::Task<NoteResult<Note>> LiveNoteService::start(EntityID<ConversationKind> conversationId,
                                                     uint32_t paper, CancellationToken cancellation) {
    auto creation = std::make_shared<Creation>();
    releases_.start(create(std::move(conversationId), paper, creation));
    const bool heard = co_await creation->done.wait(std::move(cancellation));
    if (heard) {
        co_return std::move(*creation->made);
    }
    creation->abandoned = true;
    // Made after the caller gave up but before it heard so: nobody holds it.
    if (creation->made && *creation->made) {
        release((*creation->made)->noteId, false);
    }
    co_return std::unexpected(NoteFailure(CancellationError{}));
}

QCoro::Task<void> LiveNoteService::create(EntityID<ConversationKind> conversationId, uint32_t paper,
                                          std::shared_ptr<Creation> creation) {
    auto endpoint = Endpoint::createNote(
        conversationId, api::CreateNoteRequestDTO{.backgroundColor = json::signedColor(paper), .live = true});
    auto created = co_await backendRequest<api::NoteDTO>(api_, std::move(endpoint), releases_.token());
    if (!created) {
        creation->made = std::unexpected(created.error());
    } else if (creation->abandoned) {
        // Nobody holds it: the server would keep it as a live note until it lapses.
        release(EntityID<NoteKind>(created->noteId), false);
    } else {
        creation->made = api::note(*created);
    }
    creation->done.open();
}

QCoro::Task<NoteResult<void>> LiveNoteService::renew(EntityID<NoteKind> noteId) {
    auto endpoint = Endpoint::holdNote(noteId);
    co_return co_await backendCall(api_, std::move(endpoint), releases_.token());
}

void LiveNoteService::release(EntityID<NoteKind> noteId, bool posting) {
    releases_.start(releaseHold(api_, Endpoint::releaseHold(noteId, posting), releases_.token()));
}

} // namespace orvi
