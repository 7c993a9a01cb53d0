#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/GroupInvitationBodies.h"
#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/API/Endpoint.h"

// Conversations, streaks, groups with their members, and group invitation links.
namespace orvi {

using enum Endpoint::Method;

namespace {

api::InvitationTokenRequestDTO tokenBody(std::string_view token) {
    return api::InvitationTokenRequestDTO{std::string(token)};
}

} // namespace

const Endpoint& Endpoint::conversations() {
    static const Endpoint fixed{.method = get, .path = {"conversations"}};
    return fixed;
}

Endpoint Endpoint::conversation(const EntityID<ConversationKind>& conversationId) {
    return resource("conversations", conversationId.rawValue, get);
}

std::expected<Endpoint, APIError> Endpoint::createGroup(const api::CreateGroupRequestDTO& request) {
    return jsonRequest(request, post, {"conversations"});
}

std::expected<Endpoint, APIError> Endpoint::updateGroup(const EntityID<ConversationKind>& conversationId,
                                                        const api::UpdateGroupRequestDTO& change) {
    return jsonRequest(change, patch, {"conversations", conversationId.rawValue});
}

std::expected<Endpoint, APIError> Endpoint::openDirectConversation(const EntityID<UserKind>& userId) {
    return jsonRequest(api::UserReferenceRequestDTO{userId.rawValue}, post, {"conversations", "direct"});
}

std::expected<Endpoint, APIError> Endpoint::deleteDirectConversation(const EntityID<UserKind>& userId) {
    return jsonRequest(api::UserReferenceRequestDTO{userId.rawValue}, del, {"conversations", "direct"});
}

Endpoint Endpoint::removeFromHome(const EntityID<ConversationKind>& conversationId) {
    return item(del, "conversations", conversationId.rawValue, {"me"});
}

Endpoint Endpoint::repairStreak(const EntityID<ConversationKind>& conversationId) {
    return item(post, "conversations", conversationId.rawValue, {"streak", "repair"});
}

const Endpoint& Endpoint::streakRepairs() {
    static const Endpoint fixed{.method = get, .path = {"me", "streak-repairs"}};
    return fixed;
}

Endpoint Endpoint::members(const EntityID<ConversationKind>& conversationId) {
    return item(get, "conversations", conversationId.rawValue, {"members"});
}

std::expected<Endpoint, APIError>
Endpoint::conversationUserReference(const EntityID<ConversationKind>& conversationId,
                                    std::string_view resource, const EntityID<UserKind>& userId) {
    return jsonRequest(api::UserReferenceRequestDTO{userId.rawValue}, post,
                       {"conversations", conversationId.rawValue, std::string(resource)});
}

std::expected<Endpoint, APIError> Endpoint::addMember(const EntityID<ConversationKind>& conversationId,
                                                      const EntityID<UserKind>& userId) {
    return conversationUserReference(conversationId, "members", userId);
}

Endpoint Endpoint::leaveGroup(const EntityID<ConversationKind>& conversationId) {
    return item(del, "conversations", conversationId.rawValue, {"members", "me"});
}

Endpoint Endpoint::conversationItemDelete(const EntityID<ConversationKind>& conversationId,
                                          std::string_view resource, std::string_view id) {
    return item(del, "conversations", conversationId.rawValue, {resource, id});
}

Endpoint Endpoint::removeMember(const EntityID<ConversationKind>& conversationId,
                                const EntityID<UserKind>& userId) {
    return conversationItemDelete(conversationId, "members", userId.rawValue);
}

std::expected<Endpoint, APIError> Endpoint::setMemberRole(const EntityID<ConversationKind>& conversationId,
                                                          const EntityID<UserKind>& userId,
                                                          std::string_view role) {
    return jsonRequest(api::UpdateMemberRoleRequestDTO{std::string(role)}, patch,
                       {"conversations", conversationId.rawValue, "members", userId.rawValue});
}

Endpoint Endpoint::allowRejoin(const EntityID<ConversationKind>& conversationId,
                               const EntityID<UserKind>& userId) {
    return item(post, "conversations", conversationId.rawValue, {"members", userId.rawValue, "rejoin"});
}

std::expected<Endpoint, APIError>
Endpoint::transferOwnership(const EntityID<ConversationKind>& conversationId,
                            const EntityID<UserKind>& userId) {
    return conversationUserReference(conversationId, "ownership", userId);
}

Endpoint Endpoint::removals(const EntityID<ConversationKind>& conversationId) {
    return item(get, "conversations", conversationId.rawValue, {"removals"});
}

Endpoint Endpoint::groupInvitations(const EntityID<ConversationKind>& conversationId) {
    return item(get, "conversations", conversationId.rawValue, {"invitations"});
}

std::expected<Endpoint, APIError>
Endpoint::createGroupInvitation(const EntityID<ConversationKind>& conversationId,
                                const api::CreateGroupInvitationRequestDTO& request) {
    return jsonRequest(request, post, {"conversations", conversationId.rawValue, "invitations"});
}

Endpoint Endpoint::revokeGroupInvitation(const EntityID<ConversationKind>& conversationId,
                                         std::string_view invitationId) {
    return conversationItemDelete(conversationId, "invitations", invitationId);
}

std::expected<Endpoint, APIError> Endpoint::resolveGroupInvitation(std::string_view token) {
    return jsonRequest(tokenBody(token), post, {"group-invitations", "resolve"});
}

std::expected<Endpoint, APIError> Endpoint::acceptGroupInvitation(std::string_view token) {
    return jsonRequest(tokenBody(token), post, {"group-invitations", "accept"});
}

std::expected<Endpoint, APIError> Endpoint::groupInvitationAvatar(std::string_view token) {
    return jsonRequest(tokenBody(token), post, {"group-invitations", "avatar"});
}

} // namespace orvi
