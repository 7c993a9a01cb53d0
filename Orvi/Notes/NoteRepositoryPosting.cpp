#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/API/BodyRecords.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Notes/NoteRepository.h"

namespace orvi {

QCoro::Task<NoteResult<NoteRepository::DirectConversation>>
NoteRepository::openDirectConversation(EntityID<UserKind> peerUserId) {
    auto endpoint = Endpoint::openDirectConversation(peerUserId);
    auto answer = co_await backendRequest<api::DirectConversationDTO>(context_.api, std::move(endpoint),
                                                                      context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    const auto conversationId = canonicalUUIDString(answer->conversationId);
    if (!conversationId) {
        co_return noteFailed(DomainError::malformed());
    }
    co_return DirectConversation{EntityID<ConversationKind>(*conversationId), answer->created};
}

QCoro::Task<void> NoteRepository::deleteCreatedNote(EntityID<NoteKind> noteId) {
    if (canonicalUUIDString(noteId)) {
        auto endpoint = Endpoint::deleteNote(noteId);
        CancellationToken cancellation = context_.cancellation;
        co_await context_.api.send(std::move(endpoint), std::move(cancellation));
    }
}

QCoro::Task<void> NoteRepository::deleteCreatedDirectConversation(EntityID<UserKind> peerUserId) {
    if (auto endpoint = Endpoint::deleteDirectConversation(peerUserId)) {
        auto built = std::move(*endpoint);
        CancellationToken cancellation = context_.cancellation;
        co_await context_.api.send(std::move(built), std::move(cancellation));
    }
}

QCoro::Task<NoteResult<Note>> NoteRepository::createNote(EntityID<ConversationKind> conversationId,
                                                         std::optional<std::string> backgroundMediaId,
                                                         std::optional<uint32_t> backgroundColor) {
    api::CreateNoteRequestDTO request{.backgroundMediaId = std::move(backgroundMediaId),
                                      .backgroundColor = std::nullopt,
                                      .live = std::nullopt};
    if (backgroundColor) {
        request.backgroundColor = static_cast<int32_t>(*backgroundColor);
    }
    auto endpoint = Endpoint::createNote(conversationId, request);
    auto answer =
        co_await backendRequest<api::NoteDTO>(context_.api, std::move(endpoint), context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    auto note = api::note(*answer);
    auto stored = note;
    co_await storeNote(std::move(stored), context_.generation());
    co_return NoteResult<Note>(std::move(note));
}

} // namespace orvi
