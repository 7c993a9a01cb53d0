#include "Orvi/API/Bodies/LiveInviteBodies.h"
#include "Orvi/API/Bodies/LiveSessionBodies.h"
#include "Orvi/API/Endpoint.h"

// Live sessions on a conversation with their signals, sync, ICE servers and room, and live
// invitations sent to one device.
namespace orvi {

using enum Endpoint::Method;

namespace {

Endpoint afterPosition(Endpoint endpoint, int64_t after) {
    endpoint.query.push_back({"after", std::to_string(after)});
    return endpoint;
}

} // namespace

std::expected<Endpoint, APIError>
Endpoint::createLiveSession(const EntityID<ConversationKind>& conversationId,
                            const api::CreateLiveSessionRequestDTO& request) {
    return jsonRequest(request, post, {"conversations", conversationId.rawValue, "live-sessions"});
}

Endpoint Endpoint::currentLiveSession(const EntityID<ConversationKind>& conversationId,
                                      const std::optional<EntityID<NoteKind>>& noteId) {
    Endpoint endpoint{.method = get,
                      .path = {"conversations", conversationId.rawValue, "live-sessions", "current"}};
    if (noteId) {
        endpoint.query.push_back({"noteId", noteId->rawValue});
    }
    return endpoint;
}

Endpoint Endpoint::liveSession(std::string_view sessionId) {
    return resource("live-sessions", sessionId, get);
}

Endpoint Endpoint::joinLiveSession(std::string_view sessionId) {
    return item(post, "live-sessions", sessionId, {"members"});
}

std::expected<Endpoint, APIError> Endpoint::postSignal(std::string_view sessionId,
                                                       const api::PostSignalRequestDTO& signal) {
    return jsonRequest(signal, post, {"live-sessions", std::string(sessionId), "signals"});
}

Endpoint Endpoint::liveSessionFeed(std::string_view sessionId, std::string_view feed, int64_t after) {
    return afterPosition(item(get, "live-sessions", sessionId, {feed}), after);
}

Endpoint Endpoint::signals(std::string_view sessionId, int64_t after) {
    return liveSessionFeed(sessionId, "signals", after);
}

Endpoint Endpoint::sync(std::string_view sessionId, int64_t after) {
    return liveSessionFeed(sessionId, "sync", after);
}

Endpoint Endpoint::liveSessionIce(std::string_view sessionId) {
    return item(post, "live-sessions", sessionId, {"ice"});
}

Endpoint Endpoint::liveSessionSocket(std::string_view sessionId) {
    return item(get, "live-sessions", sessionId, {"socket"});
}

std::expected<Endpoint, APIError> Endpoint::createLiveInvite(const EntityID<ConversationKind>& conversationId,
                                                             const api::CreateLiveInviteRequestDTO& request) {
    return jsonRequest(request, post, {"conversations", conversationId.rawValue, "live-invites"});
}

Endpoint Endpoint::liveInviteBootstrap(const EntityID<LiveInviteKind>& inviteId) {
    return item(get, "live-invites", inviteId.rawValue, {"bootstrap"});
}

std::expected<Endpoint, APIError>
Endpoint::acceptLiveInvite(const EntityID<LiveInviteKind>& inviteId,
                           const api::AcceptLiveInviteRequestDTO& acceptance) {
    return jsonRequest(acceptance, post, {"live-invites", inviteId.rawValue, "accept"});
}

Endpoint Endpoint::liveInviteAnswer(const EntityID<LiveInviteKind>& inviteId) {
    return item(get, "live-invites", inviteId.rawValue, {"answer"});
}

std::expected<Endpoint, APIError>
Endpoint::postLiveInviteCandidates(const EntityID<LiveInviteKind>& inviteId,
                                   const api::PostLiveInviteCandidatesRequestDTO& candidates) {
    return jsonRequest(candidates, post, {"live-invites", inviteId.rawValue, "candidates"});
}

Endpoint Endpoint::liveInviteCandidates(const EntityID<LiveInviteKind>& inviteId, int64_t after) {
    return afterPosition(item(get, "live-invites", inviteId.rawValue, {"candidates"}), after);
}

Endpoint Endpoint::liveInviteIce(const EntityID<LiveInviteKind>& inviteId) {
    return item(post, "live-invites", inviteId.rawValue, {"ice"});
}

std::expected<Endpoint, APIError>
Endpoint::cancelLiveInvite(const EntityID<LiveInviteKind>& inviteId,
                           const api::CancelLiveInviteRequestDTO& cancellation) {
    return jsonRequest(cancellation, post, {"live-invites", inviteId.rawValue, "cancel"});
}

} // namespace orvi
