#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Live/LiveInviteJoinWork.h"

#include <optional>
#include <string>
#include <vector>

namespace orvi::testing {

// The work as a script: what each step answers, and the steps asked for in order.
struct ScriptedJoining : LiveInviteJoining {
    static constexpr char noteId[] = "5d2c9b7a-1e3f-4a6b-9c8d-7e0f1a2b3c4d";

    std::optional<LiveInviteBootstrap> prepared;
    SignalingResult<LiveInviteBootstrap> fetched =
        LiveInviteBootstrap{.conversationId = "c", .noteId = noteId};
    std::optional<IceConfiguration> ice = IceConfiguration{.servers = {}, .expiresAt = 9};
    std::vector<std::string> steps;
    std::optional<std::optional<IceConfiguration>> answeredWith;

    // While set and closed, the first step waits for it.
    Latch* hold = nullptr;

    QCoro::Task<std::optional<LiveInviteBootstrap>> preparedBootstrap(EntityID<LiveInviteKind>) override {
        steps.push_back("prepared");
        if (hold) {
            co_await hold->wait();
        }
        co_return prepared;
    }
    QCoro::Task<SignalingResult<LiveInviteBootstrap>> bootstrap(EntityID<LiveInviteKind>) override {
        steps.push_back("bootstrap");
        co_return fetched;
    }
    QCoro::Task<std::optional<IceConfiguration>> iceServers(EntityID<LiveInviteKind>) override {
        steps.push_back("ice");
        co_return ice;
    }
    QCoro::Task<void> answer(LiveInviteBootstrap, std::optional<IceConfiguration> with) override {
        steps.push_back("answer");
        answeredWith = with;
        co_return;
    }
    void forget(const EntityID<LiveInviteKind>& inviteId) override {
        steps.push_back("forget " + inviteId.rawValue);
    }
};

} // namespace orvi::testing
