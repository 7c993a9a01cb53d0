#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveSignaling.h"

#include <optional>
#include <string>
#include <vector>

namespace orvi {

// How the peer-link engine reaches the invitation service; the app implements it over its API. Called
// from the engine's own executor.
class LiveInviteSignaling {
  public:
    virtual ~LiveInviteSignaling() = default;

    virtual Task<SignalingResult<LiveInvite>> createInvite(std::string conversationId, std::string noteId,
                                                           std::string offer,
                                                           std::vector<std::string> candidates,
                                                           std::optional<std::string> toDeviceId) = 0;
    virtual Task<SignalingResult<LiveInviteBootstrap>> bootstrap(std::string inviteId) = 0;
    // The invitee accepts with its answer.
    virtual Task<SignalingResult<LiveInviteStatus>> acceptInvite(std::string inviteId,
                                                                 std::string negotiationId,
                                                                 std::string answer,
                                                                 std::vector<std::string> candidates) = 0;
    // The inviter reads the invitee's reply.
    virtual Task<SignalingResult<LiveInviteAnswer>> answer(std::string inviteId) = 0;
    // Candidates gathered later.
    virtual Task<SignalingResult<void>> postCandidates(std::string inviteId, std::string negotiationId,
                                                       std::vector<std::string> candidates) = 0;
    // The other side's candidates after the cursor, 0 for the start.
    virtual Task<SignalingResult<LiveInviteCandidates>> candidatesAfter(std::string inviteId,
                                                                        int64_t after) = 0;
    virtual Task<SignalingResult<IceConfiguration>> iceServers(std::string inviteId) = 0;
    virtual Task<SignalingResult<LiveInviteStatus>> cancelInvite(std::string inviteId) = 0;
};

} // namespace orvi
