#include "Orvi/Services/Invitations.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/BodyRecords.h"
#include "Orvi/API/HTTPSAddress.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Services/ServiceRefusal.h"

#include <algorithm>

namespace orvi {

namespace {

std::optional<bool> partnered(const std::optional<std::vector<Relationship>>& relationships) {
    if (!relationships) {
        return std::nullopt;
    }
    return std::ranges::any_of(*relationships,
                               [](const auto& each) { return each.type == RelationshipType::partner; });
}

} // namespace

QCoro::Task<bool> Invitations::hasPartner() const {
    const auto known = co_await knownHasPartner();
    co_return known.value_or(false);
}

QCoro::Task<std::optional<bool>> Invitations::knownHasPartner() const {
    const auto relationships = co_await social_.knownRelationships();
    co_return partnered(relationships);
}

QCoro::Task<std::optional<bool>> Invitations::refreshHasPartner() const {
    auto fresh = co_await social_.refreshRelationships();
    if (!fresh) {
        co_return std::nullopt;
    }
    co_return partnered(std::move(*fresh));
}

QCoro::Task<NoteResult<CreatedInvitation>> Invitations::createInvitation(RelationshipType type) const {
    auto endpoint = Endpoint::createInvitation(api::CreateInvitationRequestDTO{
        .relationshipType = type == RelationshipType::partner ? "PARTNER" : "FRIEND"});
    auto answer = co_await backendRequest<api::CreateInvitationResponseDTO>(context_.api, std::move(endpoint),
                                                                            context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    if (!api::isHTTPSAddress(answer->url)) {
        co_return noteFailed(DomainError::malformed());
    }
    co_return CreatedInvitation{std::move(answer->invitationId),
                                api::relationshipType(answer->relationshipType), std::move(answer->url),
                                answer->expiresAt};
}

QCoro::Task<std::optional<std::vector<InvitationSummary>>> Invitations::cachedInvitations() const {
    std::string resource = SocialRepository::invitationsResource;
    auto synced = co_await context_.storage.lastSync(std::move(resource));
    if (!synced || !*synced) {
        co_return std::nullopt;
    }
    auto invitations = co_await context_.storage.cachedInvitations(context_.now());
    if (!invitations) {
        co_return std::nullopt;
    }
    co_return std::move(*invitations);
}

QCoro::Task<NoteResult<void>> Invitations::revokeInvitation(std::string invitationId) const {
    Endpoint endpoint = Endpoint::revokeInvitation(invitationId);
    auto revoked = co_await backendCall(context_.api, std::move(endpoint), context_.cancellation);
    if (!revoked && !refusedWith(revoked.error(), {404})) {
        co_return revoked;
    }
    co_return NoteResult<void>();
}

QCoro::Task<NoteResult<InvitationPreview>> Invitations::preview(std::string token) const {
    auto endpoint = Endpoint::resolveInvitation(token);
    auto answer = co_await backendRequest<api::InvitationPreviewDTO>(context_.api, std::move(endpoint),
                                                                     context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    std::optional<RelationshipType> existing;
    if (answer->existingRelationshipType) {
        existing = api::relationshipType(*answer->existingRelationshipType);
    }
    co_return InvitationPreview{std::move(answer->invitationId),
                                api::relationshipType(answer->relationshipType),
                                answer->expiresAt,
                                std::move(answer->inviter.userId),
                                std::move(answer->inviter.displayName),
                                answer->isSelfInvite,
                                existing};
}

QCoro::Task<NoteResult<AcceptedInvitation>> Invitations::accept(std::string token) const {
    auto endpoint = Endpoint::acceptInvitation(token);
    auto answer = co_await backendRequest<api::AcceptInvitationResponseDTO>(context_.api, std::move(endpoint),
                                                                            context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    if (refreshes_.alive()) {
        refreshes_.start(refreshAfterAcceptance(social_, conversations_));
    }
    co_return AcceptedInvitation{std::move(answer->relationshipId),
                                 api::relationshipType(answer->requestedType),
                                 api::relationshipType(answer->effectiveType),
                                 answer->downgraded,
                                 std::move(answer->downgradeReason),
                                 std::move(answer->conversationId),
                                 std::move(answer->peer.userId),
                                 std::move(answer->peer.displayName)};
}

QCoro::Task<> Invitations::refreshAfterAcceptance(SocialRepository social,
                                                  std::shared_ptr<ConversationRepository> conversations) {
    (void)co_await social.refreshRelationships();
    if (conversations) {
        (void)co_await conversations->refresh();
    }
}

QCoro::Task<> Invitations::stop() {
    refreshes_.end();
    co_return;
}

QCoro::Task<std::optional<std::string>> Invitations::directConversation(AcceptedInvitation accepted) const {
    if (accepted.conversationId) {
        if (auto known = canonicalUUIDString(*accepted.conversationId)) {
            co_return known;
        }
    }
    if (!canonicalUUIDString(accepted.peerUserId)) {
        co_return std::nullopt;
    }
    auto endpoint = Endpoint::openDirectConversation(EntityID<UserKind>(accepted.peerUserId));
    auto answer = co_await backendRequest<api::DirectConversationDTO>(context_.api, std::move(endpoint),
                                                                      context_.cancellation);
    if (!answer || answer->conversationId.empty()) {
        co_return std::nullopt;
    }
    if (conversations_) {
        (void)co_await conversations_->refresh();
    }
    co_return canonicalUUIDString(answer->conversationId);
}

} // namespace orvi
