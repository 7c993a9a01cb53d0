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
Endpoint::createLiveSession(std::string_view conversationId,
                            const api::CreateLiveSessionRequestDTO& request) {
    return jsonRequest(request, post, {"conversations", std::string(conversationId), "live-sessions"});
}

Endpoint Endpoint::currentLiveSession(std::string_view conversationId,
                                      const std::optional<std::string>& noteId) {
    Endpoint endpoint{.method = get,
                      .path = {"conversations", std::string(conversationId), "live-sessions", "current"}};
    if (noteId) {
        endpoint.query.push_back({"noteId", *noteId});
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

std::expected<Endpoint, APIError> Endpoint::createLiveInvite(std::string_view conversationId,
                                                             const api::CreateLiveInviteRequestDTO& request) {
    return jsonRequest(request, post, {"conversations", std::string(conversationId), "live-invites"});
}

Endpoint Endpoint::liveInviteBootstrap(std::string_view inviteId) {
    return item(get, "live-invites", inviteId, {"bootstrap"});
}

std::expected<Endpoint, APIError>
Endpoint::acceptLiveInvite(std::string_view inviteId, const api::AcceptLiveInviteRequestDTO& acceptance) {
    return jsonRequest(acceptance, post, {"live-invites", std::string(inviteId), "accept"});
}

Endpoint Endpoint::liveInviteAnswer(std::string_view inviteId) {
    return item(get, "live-invites", inviteId, {"answer"});
}

std::expected<Endpoint, APIError>
Endpoint::postLiveInviteCandidates(std::string_view inviteId,
                                   const api::PostLiveInviteCandidatesRequestDTO& candidates) {
    return jsonRequest(candidates, post, {"live-invites", std::string(inviteId), "candidates"});
}

Endpoint Endpoint::liveInviteCandidates(std::string_view inviteId, int64_t after) {
    return afterPosition(item(get, "live-invites", inviteId, {"candidates"}), after);
}

Endpoint Endpoint::liveInviteIce(std::string_view inviteId) {
    return item(post, "live-invites", inviteId, {"ice"});
}

std::expected<Endpoint, APIError>
Endpoint::cancelLiveInvite(std::string_view inviteId, const api::CancelLiveInviteRequestDTO& cancellation) {
    return jsonRequest(cancellation, post, {"live-invites", std::string(inviteId), "cancel"});
}

} // namespace orvi
