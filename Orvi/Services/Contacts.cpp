#include "Orvi/Services/Contacts.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/GroupInvitationBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/API/HTTPSAddress.h"
#include "Orvi/Domain/CanonicalUUID.h"

namespace orvi {

namespace {

std::unexpected<NoteFailure> malformed() {
    return noteFailed(DomainError::malformed());
}

MadeConnection connection(EntityID<UserKind> userId, std::string displayName, const PendingRequest& request) {
    return {std::move(userId), displayName.empty() ? request.otherDisplayName : std::move(displayName)};
}

} // namespace

std::optional<GroupRepository> Contacts::groups() const {
    if (!conversations_) {
        return std::nullopt;
    }
    return GroupRepository(context_, *conversations_);
}

QCoro::Task<std::optional<std::vector<Relationship>>> Contacts::cachedRelationships() const {
    co_return co_await social_.knownRelationships();
}

QCoro::Task<std::map<std::string, std::string>> Contacts::directConversations() const {
    std::map<std::string, std::string> peers;
    if (!conversations_) {
        co_return peers;
    }
    const auto cached = co_await conversations_->cachedConversations();
    for (const auto& conversation : cached) {
        if (conversation.type != ConversationType::direct || conversation.inaccessible ||
            conversation.members.empty()) {
            continue;
        }
        peers.try_emplace(conversation.members.front().userId, conversation.conversationId.rawValue);
    }
    co_return peers;
}

QCoro::Task<NoteResult<void>> Contacts::proposePartner(EntityID<UserKind> userId) const {
    if (!canonicalUUIDString(userId)) {
        co_return malformed();
    }
    auto endpoint = Endpoint::proposePartner(userId);
    auto answer = co_await backendRequest<api::PartnerRequestResponseDTO>(context_.api, std::move(endpoint),
                                                                          context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return NoteResult<void>();
}

QCoro::Task<NoteResult<std::optional<MadeConnection>>>
Contacts::acceptPartnerRequest(PendingRequest request) const {
    Endpoint endpoint = Endpoint::acceptPartnerRequest(request.requestId);
    auto answer = co_await backendRequest<api::PartnerRequestResponseDTO>(context_.api, std::move(endpoint),
                                                                          context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    if (answer->alreadyPartners) {
        co_return std::optional<MadeConnection>();
    }
    co_return connection(EntityID<UserKind>(std::move(answer->otherUserId)),
                         std::move(answer->otherDisplayName), request);
}

QCoro::Task<NoteResult<MadeConnection>> Contacts::acceptFriendRequest(PendingRequest request) const {
    Endpoint endpoint = Endpoint::acceptFriendRequest(request.requestId);
    auto answer = co_await backendRequest<api::FriendRequestResponseDTO>(context_.api, std::move(endpoint),
                                                                         context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return connection(EntityID<UserKind>(std::move(answer->otherUserId)),
                         std::move(answer->otherDisplayName), request);
}

QCoro::Task<NoteResult<void>> Contacts::sendFriendRequest(EntityID<UserKind> userId) const {
    if (!canonicalUUIDString(userId)) {
        co_return malformed();
    }
    auto endpoint = Endpoint::sendFriendRequest(userId);
    co_return co_await backendCall(context_.api, std::move(endpoint), context_.cancellation);
}

QCoro::Task<NoteResult<void>> Contacts::removeRelationship(std::string relationshipId) const {
    if (!canonicalUUIDString(relationshipId)) {
        co_return malformed();
    }
    Endpoint endpoint = Endpoint::removeRelationship(relationshipId);
    auto answer = co_await backendRequest<api::RemoveRelationshipResponseDTO>(
        context_.api, std::move(endpoint), context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    if (conversations_) {
        (void)co_await conversations_->refresh();
    }
    co_return NoteResult<void>();
}

QCoro::Task<NoteResult<void>> Contacts::endPartnership(std::string relationshipId) const {
    if (!canonicalUUIDString(relationshipId)) {
        co_return malformed();
    }
    auto endpoint = Endpoint::changeRelationshipType(relationshipId, "FRIEND");
    auto answer = co_await backendRequest<api::ChangeRelationshipTypeResponseDTO>(
        context_.api, std::move(endpoint), context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    (void)co_await social_.refreshRelationships();
    co_return NoteResult<void>();
}

QCoro::Task<NoteResult<void>> Contacts::leaveGroup(EntityID<ConversationKind> conversationId) const {
    const auto repository = groups();
    if (!repository) {
        co_return noteFailed(DomainError::unknown());
    }
    co_return co_await repository->leave(std::move(conversationId));
}

QCoro::Task<NoteResult<void>> Contacts::addMember(EntityID<UserKind> userId,
                                                  EntityID<ConversationKind> conversationId) const {
    if (!canonicalUUIDString(userId)) {
        co_return malformed();
    }
    auto endpoint = Endpoint::addMember(conversationId, userId);
    co_return co_await backendCall(context_.api, std::move(endpoint), context_.cancellation);
}

QCoro::Task<NoteResult<std::string>> Contacts::createGroup(std::string name) const {
    auto endpoint = Endpoint::createGroup(api::CreateGroupRequestDTO{.name = std::move(name)});
    auto answer =
        co_await backendRequest<api::GroupDTO>(context_.api, std::move(endpoint), context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    auto created = canonicalUUIDString(answer->conversationId);
    if (!created) {
        co_return malformed();
    }
    co_return std::move(*created);
}

QCoro::Task<NoteResult<void>> Contacts::setGroupPicture(std::string mediaId,
                                                        EntityID<ConversationKind> conversationId) const {
    api::UpdateGroupRequestDTO change{.avatarMediaId = std::move(mediaId)};
    co_return co_await updateGroup(std::move(conversationId), std::move(change));
}

QCoro::Task<NoteResult<void>> Contacts::renameGroup(std::string name,
                                                    EntityID<ConversationKind> conversationId) const {
    api::UpdateGroupRequestDTO change{.name = std::move(name)};
    co_return co_await updateGroup(std::move(conversationId), std::move(change));
}

// The changed group is answered and not read: whoever shows it fetches it again.
QCoro::Task<NoteResult<void>> Contacts::updateGroup(EntityID<ConversationKind> conversationId,
                                                    api::UpdateGroupRequestDTO change) const {
    auto endpoint = Endpoint::updateGroup(conversationId, change);
    auto answer =
        co_await backendRequest<api::GroupDTO>(context_.api, std::move(endpoint), context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return NoteResult<void>();
}

QCoro::Task<> Contacts::refreshConversationList() const {
    if (conversations_) {
        (void)co_await conversations_->refresh();
    }
}

QCoro::Task<NoteResult<GroupLink>>
Contacts::createGroupLink(EntityID<ConversationKind> conversationId) const {
    auto endpoint = Endpoint::createGroupInvitation(conversationId, api::CreateGroupInvitationRequestDTO{});
    auto answer = co_await backendRequest<api::GroupInvitationDTO>(context_.api, std::move(endpoint),
                                                                   context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    if (!api::isHTTPSAddress(answer->url)) {
        co_return malformed();
    }
    co_return GroupLink{std::move(answer->url), answer->expiresAt};
}

QCoro::Task<NoteResult<std::vector<Relationship>>> Contacts::refreshRelationships() const {
    co_return co_await social_.refreshRelationships();
}

QCoro::Task<NoteResult<PendingLists>> Contacts::pending(Endpoint endpoint) const {
    auto answer = co_await backendRequest<api::PendingRequestListDTO>(context_.api, std::move(endpoint),
                                                                      context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return PendingLists{pendingRequests(answer->incoming), pendingRequests(answer->outgoing)};
}

QCoro::Task<NoteResult<PendingLists>> Contacts::friendRequests() const {
    Endpoint endpoint = Endpoint::friendRequests();
    co_return co_await pending(std::move(endpoint));
}

QCoro::Task<NoteResult<PendingLists>> Contacts::partnerRequests() const {
    Endpoint endpoint = Endpoint::partnerRequests();
    co_return co_await pending(std::move(endpoint));
}

QCoro::Task<NoteResult<void>> Contacts::declineFriendRequest(std::string requestId) const {
    Endpoint endpoint = Endpoint::declineFriendRequest(requestId);
    co_return co_await send(std::move(endpoint));
}

QCoro::Task<NoteResult<void>> Contacts::cancelFriendRequest(std::string requestId) const {
    Endpoint endpoint = Endpoint::withdrawFriendRequest(requestId);
    co_return co_await send(std::move(endpoint));
}

QCoro::Task<NoteResult<void>> Contacts::declinePartnerRequest(std::string requestId) const {
    Endpoint endpoint = Endpoint::declinePartnerRequest(requestId);
    co_return co_await send(std::move(endpoint));
}

QCoro::Task<NoteResult<void>> Contacts::cancelPartnerRequest(std::string requestId) const {
    Endpoint endpoint = Endpoint::withdrawPartnerRequest(requestId);
    co_return co_await send(std::move(endpoint));
}

QCoro::Task<NoteResult<void>> Contacts::send(Endpoint endpoint) const {
    co_return co_await backendCall(context_.api, std::move(endpoint), context_.cancellation);
}

} // namespace orvi
