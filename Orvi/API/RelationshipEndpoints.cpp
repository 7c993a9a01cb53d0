#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/API/Endpoint.h"

// Relationships, friend requests, partner proposals and personal invitation links.
namespace orvi {

using enum Endpoint::Method;

const Endpoint& Endpoint::relationships() {
    static const Endpoint fixed{.method = get, .path = {"relationships"}};
    return fixed;
}

std::expected<Endpoint, APIError> Endpoint::changeRelationshipType(std::string_view relationshipId,
                                                                   std::string_view type) {
    return jsonRequest(api::ChangeRelationshipTypeRequestDTO{std::string(type)}, patch,
                       {"relationships", std::string(relationshipId)});
}

Endpoint Endpoint::removeRelationship(std::string_view relationshipId) {
    return resource("relationships", relationshipId, del);
}

const Endpoint& Endpoint::friendRequests() {
    static const Endpoint fixed{.method = get, .path = {"friend-requests"}};
    return fixed;
}

std::expected<Endpoint, APIError> Endpoint::sendFriendRequest(const EntityID<UserKind>& userId) {
    return jsonRequest(api::UserReferenceRequestDTO{userId.rawValue}, post, {"friend-requests"});
}

Endpoint Endpoint::acceptFriendRequest(std::string_view requestId) {
    return item(post, "friend-requests", requestId, {"accept"});
}

Endpoint Endpoint::declineFriendRequest(std::string_view requestId) {
    return item(post, "friend-requests", requestId, {"decline"});
}

Endpoint Endpoint::withdrawFriendRequest(std::string_view requestId) {
    return resource("friend-requests", requestId, del);
}

const Endpoint& Endpoint::partnerRequests() {
    static const Endpoint fixed{.method = get, .path = {"partner-requests"}};
    return fixed;
}

std::expected<Endpoint, APIError> Endpoint::proposePartner(const EntityID<UserKind>& userId) {
    return jsonRequest(api::UserReferenceRequestDTO{userId.rawValue}, post, {"partner-requests"});
}

Endpoint Endpoint::partnerRequestAction(std::string_view requestId, std::string_view action) {
    return Endpoint{.method = post,
                    .path = {"partner-requests", std::string(requestId), std::string(action)}};
}

Endpoint Endpoint::acceptPartnerRequest(std::string_view requestId) {
    return partnerRequestAction(requestId, "accept");
}

Endpoint Endpoint::declinePartnerRequest(std::string_view requestId) {
    return partnerRequestAction(requestId, "decline");
}

Endpoint Endpoint::withdrawPartnerRequest(std::string_view requestId) {
    return resource("partner-requests", requestId, del);
}

const Endpoint& Endpoint::invitations() {
    static const Endpoint fixed{.method = get, .path = {"invitations"}};
    return fixed;
}

std::expected<Endpoint, APIError> Endpoint::createInvitation(const api::CreateInvitationRequestDTO& request) {
    return jsonRequest(request, post, {"invitations"});
}

std::expected<Endpoint, APIError> Endpoint::resolveInvitation(std::string_view token) {
    return jsonRequest(api::InvitationTokenRequestDTO{std::string(token)}, post, {"invitations", "resolve"});
}

std::expected<Endpoint, APIError> Endpoint::acceptInvitation(std::string_view token) {
    return jsonRequest(api::InvitationTokenRequestDTO{std::string(token)}, post, {"invitations", "accept"});
}

Endpoint Endpoint::revokeInvitation(std::string_view invitationId) {
    return resource("invitations", invitationId, del);
}

} // namespace orvi
