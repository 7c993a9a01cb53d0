#include "Orvi/Live/LiveNoteService.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/BodyRecords.h"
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

QCoro::Task<NoteResult<Note>> LiveNoteService::start(EntityID<ConversationKind> conversationId,
                                                     uint32_t paper) {
    auto endpoint = Endpoint::createNote(
        conversationId, api::CreateNoteRequestDTO{.backgroundColor = json::signedColor(paper), .live = true});
    auto created = co_await backendRequest<api::NoteDTO>(api_, std::move(endpoint), releases_.token());
    if (!created) {
        co_return std::unexpected(created.error());
    }
    co_return api::note(*created);
}

QCoro::Task<NoteResult<void>> LiveNoteService::renew(EntityID<NoteKind> noteId) {
    auto endpoint = Endpoint::holdNote(noteId);
    co_return co_await backendCall(api_, std::move(endpoint), releases_.token());
}

void LiveNoteService::release(EntityID<NoteKind> noteId, bool posting) {
    releases_.start(releaseHold(api_, Endpoint::releaseHold(noteId, posting), releases_.token()));
}

} // namespace orvi
