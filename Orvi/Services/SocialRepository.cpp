#include "Orvi/Services/SocialRepository.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/BodyRecords.h"

#include "Orvi/Services/MappedList.h"

namespace orvi {

QCoro::Task<NoteResult<std::vector<Relationship>>> SocialRepository::refreshRelationships() const {
    const uint64_t start = context_.generation();
    Endpoint endpoint = Endpoint::relationships();
    auto answer = co_await backendRequest<api::RelationshipListDTO>(context_.api, std::move(endpoint),
                                                                    context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    auto relationships = mappedList<Relationship>(answer->relationships, api::relationship);
    const int64_t syncedAt = context_.now();
    if (context_.sameSession(start)) {
        auto stored = co_await context_.storage.replaceCachedRelationships(relationships);
        std::string resource = relationshipsResource;
        co_await markSynced(std::move(stored), std::move(resource), syncedAt, start);
    }
    co_return relationships;
}

QCoro::Task<NoteResult<std::vector<InvitationSummary>>> SocialRepository::refreshInvitations() const {
    const uint64_t start = context_.generation();
    Endpoint endpoint = Endpoint::invitations();
    auto answer = co_await backendRequest<api::InvitationListDTO>(context_.api, std::move(endpoint),
                                                                  context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    auto invitations = mappedList<InvitationSummary>(answer->invitations, api::invitationSummary);
    const int64_t syncedAt = context_.now();
    if (context_.sameSession(start)) {
        auto stored = co_await context_.storage.replaceCachedInvitations(invitations);
        std::string resource = invitationsResource;
        co_await markSynced(std::move(stored), std::move(resource), syncedAt, start);
    }
    co_return invitations;
}

QCoro::Task<void> SocialRepository::markSynced(std::expected<void, StorageError> stored, std::string resource,
                                               int64_t at, uint64_t startGeneration) const {
    if (!stored) {
        logCacheWriteFailure();
        co_return;
    }
    // A sign-out's wipe may have landed while the rows were written: its mark would outlive it.
    if (!context_.sameSession(startGeneration)) {
        co_return;
    }
    auto marked = co_await context_.storage.setLastSync(std::move(resource), at);
    checkCacheWrite(marked);
}

QCoro::Task<std::optional<std::vector<Relationship>>> SocialRepository::knownRelationships() const {
    std::string resource = relationshipsResource;
    auto synced = co_await context_.storage.lastSync(std::move(resource));
    auto relationships = co_await context_.storage.cachedRelationships();
    if (!relationships) {
        co_return std::nullopt;
    }
    if (relationships->empty() && !synced.value_or(std::nullopt)) {
        co_return std::nullopt;
    }
    co_return std::move(*relationships);
}

std::vector<PendingRequest> pendingRequests(const std::vector<api::PendingRequestDTO>& answers) {
    return mappedList<PendingRequest>(answers, api::pendingRequest);
}

} // namespace orvi
