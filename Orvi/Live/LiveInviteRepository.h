#pragma once

#include "Orvi/API/WeakAPIClient.h"
#include "Orvi/Concurrency/TaskBridges.h"
#include "OrviCore/Live/LiveInviteSignaling.h"

namespace orvi {

// The live links' invitation signalling over the backend: each operation is at most one request of
// the API client, answers become the core's values and every failure one LiveSignalingError. The
// identifier that goes into the path is checked as canonical before anything is sent; an unknown
// status text reads as expired. Holds no state of its own. The links' detached work may hold the
// repository past its API client: a request made after the client has gone ends cancelled, unsent.
class LiveInviteRepository : public LiveInviteSignaling {
  public:
    // `calls` holds its requests on the main thread.
    LiveInviteRepository(APIClient& api, MainThreadScope calls) : api_(api), calls_(calls) {}

    Task<SignalingResult<LiveInvite>> createInvite(std::string conversationId, std::string noteId,
                                                   std::string offer, std::vector<std::string> candidates,
                                                   std::optional<std::string> toDeviceId) override;
    Task<SignalingResult<LiveInviteBootstrap>> bootstrap(std::string inviteId) override;
    Task<SignalingResult<LiveInviteStatus>> acceptInvite(std::string inviteId, std::string negotiationId,
                                                         std::string answer,
                                                         std::vector<std::string> candidates) override;
    Task<SignalingResult<LiveInviteAnswer>> answer(std::string inviteId) override;
    Task<SignalingResult<void>> postCandidates(std::string inviteId, std::string negotiationId,
                                               std::vector<std::string> candidates) override;
    Task<SignalingResult<LiveInviteCandidates>> candidatesAfter(std::string inviteId, int64_t after) override;
    Task<SignalingResult<IceConfiguration>> iceServers(std::string inviteId) override;
    Task<SignalingResult<LiveInviteStatus>> cancelInvite(std::string inviteId) override;

    // Exact and case-sensitive; any other text is expired.
    static LiveInviteStatus status(std::string_view text);

  private:
    WeakAPIClient api_;
    const MainThreadScope calls_;
};

} // namespace orvi
