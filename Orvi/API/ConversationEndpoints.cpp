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

Endpoint Endpoint::conversation(std::string_view conversationId) {
    return resource("conversations", conversationId, get);
}

std::expected<Endpoint, APIError> Endpoint::createGroup(const api::CreateGroupRequestDTO& request) {
    return jsonRequest(request, post, {"conversations"});
}

std::expected<Endpoint, APIError> Endpoint::updateGroup(std::string_view conversationId,
                                                        const api::UpdateGroupRequestDTO& change) {
    return jsonRequest(change, patch, {"conversations", std::string(conversationId)});
}

std::expected<Endpoint, APIError> Endpoint::openDirectConversation(std::string_view userId) {
    return jsonRequest(api::UserReferenceRequestDTO{std::string(userId)}, post, {"conversations", "direct"});
}

std::expected<Endpoint, APIError> Endpoint::deleteDirectConversation(std::string_view userId) {
    return jsonRequest(api::UserReferenceRequestDTO{std::string(userId)}, del, {"conversations", "direct"});
}

Endpoint Endpoint::removeFromHome(std::string_view conversationId) {
    return item(del, "conversations", conversationId, {"me"});
}

Endpoint Endpoint::repairStreak(std::string_view conversationId) {
    return item(post, "conversations", conversationId, {"streak", "repair"});
}

const Endpoint& Endpoint::streakRepairs() {
    static const Endpoint fixed{.method = get, .path = {"me", "streak-repairs"}};
    return fixed;
}

Endpoint Endpoint::members(std::string_view conversationId) {
    return item(get, "conversations", conversationId, {"members"});
}

std::expected<Endpoint, APIError> Endpoint::conversationUserReference(std::string_view conversationId,
                                                                      std::string_view resource,
                                                                      std::string_view userId) {
    return jsonRequest(api::UserReferenceRequestDTO{std::string(userId)}, post,
                       {"conversations", std::string(conversationId), std::string(resource)});
}

std::expected<Endpoint, APIError> Endpoint::addMember(std::string_view conversationId,
                                                      std::string_view userId) {
    return conversationUserReference(conversationId, "members", userId);
}

Endpoint Endpoint::leaveGroup(std::string_view conversationId) {
    return item(del, "conversations", conversationId, {"members", "me"});
}

Endpoint Endpoint::conversationItemDelete(std::string_view conversationId, std::string_view resource,
                                          std::string_view id) {
    return item(del, "conversations", conversationId, {resource, id});
}

Endpoint Endpoint::removeMember(std::string_view conversationId, std::string_view userId) {
    return conversationItemDelete(conversationId, "members", userId);
}

std::expected<Endpoint, APIError> Endpoint::setMemberRole(std::string_view conversationId,
                                                          std::string_view userId, std::string_view role) {
    return jsonRequest(api::UpdateMemberRoleRequestDTO{std::string(role)}, patch,
                       {"conversations", std::string(conversationId), "members", std::string(userId)});
}

Endpoint Endpoint::allowRejoin(std::string_view conversationId, std::string_view userId) {
    return item(post, "conversations", conversationId, {"members", userId, "rejoin"});
}

std::expected<Endpoint, APIError> Endpoint::transferOwnership(std::string_view conversationId,
                                                              std::string_view userId) {
    return conversationUserReference(conversationId, "ownership", userId);
}

Endpoint Endpoint::removals(std::string_view conversationId) {
    return item(get, "conversations", conversationId, {"removals"});
}

Endpoint Endpoint::groupInvitations(std::string_view conversationId) {
    return item(get, "conversations", conversationId, {"invitations"});
}

std::expected<Endpoint, APIError>
Endpoint::createGroupInvitation(std::string_view conversationId,
                                const api::CreateGroupInvitationRequestDTO& request) {
    return jsonRequest(request, post, {"conversations", std::string(conversationId), "invitations"});
}

Endpoint Endpoint::revokeGroupInvitation(std::string_view conversationId, std::string_view invitationId) {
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
