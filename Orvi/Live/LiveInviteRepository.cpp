#include "Orvi/Live/LiveInviteRepository.h"

#include "Orvi/API/Bodies/IceServerBodies.h"
#include "Orvi/API/Bodies/LiveInviteBodies.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Live/LiveRecords.h"
#include "Orvi/Live/LiveRequest.h"

namespace orvi {

LiveInviteStatus LiveInviteRepository::status(std::string_view text) {
    return liveInviteStatusNamed(text).value_or(LiveInviteStatus::expired);
}

Task<SignalingResult<LiveInvite>> LiveInviteRepository::createInvite(std::string conversationId,
                                                                     std::string noteId, std::string offer,
                                                                     std::vector<std::string> candidates,
                                                                     std::optional<std::string> toDeviceId) {
    if (!canonicalUUIDString(conversationId)) {
        co_return std::unexpected(liveRequest::refusedUnsent);
    }
    auto endpoint = Endpoint::createLiveInvite(EntityID<ConversationKind>(conversationId),
                                               api::CreateLiveInviteRequestDTO{
                                                   .roomId = std::nullopt,
                                                   .noteId = std::move(noteId),
                                                   .offer = std::move(offer),
                                                   .candidates = std::move(candidates),
                                                   .toDeviceId = std::move(toDeviceId),
                                               });
    auto answer = co_await liveRequest::send<api::LiveInviteDTO>(api_, calls_, std::move(endpoint));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return LiveInvite{.inviteId = std::move(answer->inviteId),
                         .roomId = std::move(answer->roomId),
                         .negotiationId = std::move(answer->negotiationId),
                         .expiresAtMillis = answer->expiresAt,
                         .toUserId = std::move(answer->toUserId),
                         .toDeviceId = std::move(answer->toDeviceId),
                         .toIdentityPublicKey = std::move(answer->toIdentityPublicKey)};
}

Task<SignalingResult<LiveInviteBootstrap>> LiveInviteRepository::bootstrap(std::string inviteId) {
    if (!canonicalUUIDString(inviteId)) {
        co_return std::unexpected(liveRequest::refusedUnsent);
    }
    std::expected<Endpoint, APIError> endpoint =
        Endpoint::liveInviteBootstrap(EntityID<LiveInviteKind>(inviteId));
    auto answer = co_await liveRequest::send<api::LiveInviteBootstrapDTO>(api_, calls_, std::move(endpoint));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return LiveInviteBootstrap{.inviteId = std::move(answer->inviteId),
                                  .roomId = std::move(answer->roomId),
                                  .conversationId = std::move(answer->conversationId),
                                  .noteId = std::move(answer->noteId),
                                  .negotiationId = std::move(answer->negotiationId),
                                  .fromUserId = std::move(answer->fromUserId),
                                  .fromDeviceId = std::move(answer->fromDeviceId),
                                  .fromIdentityPublicKey = std::move(answer->fromIdentityPublicKey),
                                  .sessionId = std::move(answer->sessionId),
                                  .offer = std::move(answer->offer),
                                  .candidates = std::move(answer->candidates),
                                  .expiresAtMillis = answer->expiresAt};
}

Task<SignalingResult<LiveInviteStatus>>
LiveInviteRepository::acceptInvite(std::string inviteId, std::string negotiationId, std::string answer,
                                   std::vector<std::string> candidates) {
    if (!canonicalUUIDString(inviteId)) {
        co_return std::unexpected(liveRequest::refusedUnsent);
    }
    auto endpoint = Endpoint::acceptLiveInvite(EntityID<LiveInviteKind>(inviteId),
                                               api::AcceptLiveInviteRequestDTO{
                                                   .negotiationId = std::move(negotiationId),
                                                   .answer = std::move(answer),
                                                   .candidates = std::move(candidates),
                                               });
    auto accepted =
        co_await liveRequest::send<api::LiveInviteAcceptanceDTO>(api_, calls_, std::move(endpoint));
    if (!accepted) {
        co_return std::unexpected(accepted.error());
    }
    co_return status(accepted->status);
}

Task<SignalingResult<LiveInviteAnswer>> LiveInviteRepository::answer(std::string inviteId) {
    if (!canonicalUUIDString(inviteId)) {
        co_return std::unexpected(liveRequest::refusedUnsent);
    }
    std::expected<Endpoint, APIError> endpoint =
        Endpoint::liveInviteAnswer(EntityID<LiveInviteKind>(inviteId));
    auto answer = co_await liveRequest::send<api::LiveInviteAnswerDTO>(api_, calls_, std::move(endpoint));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return LiveInviteAnswer{.inviteId = std::move(answer->inviteId),
                               .negotiationId = std::move(answer->negotiationId),
                               .status = status(answer->status),
                               .answer = std::move(answer->answer),
                               .candidates = std::move(answer->candidates)};
}

Task<SignalingResult<void>> LiveInviteRepository::postCandidates(std::string inviteId,
                                                                 std::string negotiationId,
                                                                 std::vector<std::string> candidates) {
    if (candidates.empty()) {
        co_return SignalingResult<void>();
    }
    if (!canonicalUUIDString(inviteId)) {
        co_return std::unexpected(liveRequest::refusedUnsent);
    }
    auto endpoint = Endpoint::postLiveInviteCandidates(
        EntityID<LiveInviteKind>(inviteId),
        api::PostLiveInviteCandidatesRequestDTO{.negotiationId = std::move(negotiationId),
                                                .candidates = std::move(candidates)});
    auto posted =
        co_await liveRequest::send<api::LiveInviteCandidateBatchDTO>(api_, calls_, std::move(endpoint));
    if (!posted) {
        co_return std::unexpected(posted.error());
    }
    co_return SignalingResult<void>();
}

Task<SignalingResult<LiveInviteCandidates>> LiveInviteRepository::candidatesAfter(std::string inviteId,
                                                                                  int64_t after) {
    if (!canonicalUUIDString(inviteId)) {
        co_return std::unexpected(liveRequest::refusedUnsent);
    }
    std::expected<Endpoint, APIError> endpoint =
        Endpoint::liveInviteCandidates(EntityID<LiveInviteKind>(inviteId), after);
    auto page = co_await liveRequest::send<api::LiveInviteCandidatesDTO>(api_, calls_, std::move(endpoint));
    if (!page) {
        co_return std::unexpected(page.error());
    }
    co_return LiveInviteCandidates{.candidates = std::move(page->candidates),
                                   .nextAfter = page->nextAfter,
                                   .status = status(page->status)};
}

Task<SignalingResult<IceConfiguration>> LiveInviteRepository::iceServers(std::string inviteId) {
    if (!canonicalUUIDString(inviteId)) {
        co_return std::unexpected(liveRequest::refusedUnsent);
    }
    std::expected<Endpoint, APIError> endpoint = Endpoint::liveInviteIce(EntityID<LiveInviteKind>(inviteId));
    auto answer = co_await liveRequest::send<api::LiveInviteIceDTO>(api_, calls_, std::move(endpoint));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return liveRecords::iceConfiguration(answer->iceServers, answer->expiresAt);
}

Task<SignalingResult<LiveInviteStatus>> LiveInviteRepository::cancelInvite(std::string inviteId) {
    if (!canonicalUUIDString(inviteId)) {
        co_return std::unexpected(liveRequest::refusedUnsent);
    }
    auto endpoint =
        Endpoint::cancelLiveInvite(EntityID<LiveInviteKind>(inviteId), api::CancelLiveInviteRequestDTO{});
    auto cancelled =
        co_await liveRequest::send<api::LiveInviteCancellationDTO>(api_, calls_, std::move(endpoint));
    if (!cancelled) {
        co_return std::unexpected(cancelled.error());
    }
    co_return status(cancelled->status);
}

} // namespace orvi
