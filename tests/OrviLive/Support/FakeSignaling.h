#pragma once

#include "OrviCore/Live/LiveInviteSignaling.h"
#include "OrviCore/Live/LiveSignaling.h"
#include "tests/OrviLive/Support/FakeSignalingService.h"

#include <memory>
#include <optional>

#include <string>
#include <vector>

// The signalling service without a network, as one device sees it. On its own it takes or refuses
// the signals posted to it, or leaves the posts hanging, and answers every other call as offline;
// bound to a `FakeSignalingService` it is that device's view of the shared sessions, with errors
// injected call by call.
class FakeSignaling : public orvi::LiveSignaling {
  public:
    enum class Posts { accepted, refused, hanging };

    struct Posted {
        std::string sessionId;
        std::string toDeviceId;
        orvi::SignalType type;
        std::string payload;
        friend bool operator==(const Posted&, const Posted&) = default;
    };

    orvi::Task<orvi::SignalingResult<orvi::LiveSession>> createSession(std::string,
                                                                       std::optional<std::string>) override;
    orvi::Task<orvi::SignalingResult<orvi::LiveSession>> joinSession(std::string) override;
    orvi::Task<orvi::SignalingResult<orvi::LiveSession>> session(std::string) override;
    orvi::Task<orvi::SignalingResult<std::optional<orvi::LiveSession>>>
        currentSession(std::string, std::optional<std::string>) override;
    orvi::Task<orvi::SignalingResult<void>> postSignal(std::string sessionId, std::string toDeviceId,
                                                       orvi::SignalType type, std::string payload) override;
    orvi::Task<orvi::SignalingResult<std::vector<orvi::Signal>>> signalsAfter(std::string, int64_t) override;
    orvi::Task<orvi::SignalingResult<orvi::SessionSync>> sync(std::string, int64_t) override;
    orvi::Task<orvi::SignalingResult<orvi::IceConfiguration>> iceConfiguration(std::string) override;
    orvi::AsyncStream<orvi::RoomEvent> roomEvents(std::string) override;
    bool sendInRoom(const std::string&, const std::string&, orvi::SignalType, const std::string&) override;

    void resetConnections() override;
    // Creations wait while `holdCreates` is set, until released.
    void releaseCreates();

    Posts posts = Posts::accepted;
    bool roomOpen = false; // without a service: the room takes what is sent in it
    std::shared_ptr<FakeSignalingService> service;
    orvi::LiveMember self;
    // The next calls of each kind fail with these errors, oldest first.
    std::vector<orvi::LiveSignalingError> createErrors, syncErrors, iceErrors;
    bool holdCreates = false;
    int sessionCalls = 0;
    int syncCalls = 0;
    int resets = 0;
    std::vector<Posted> posted; // through the service, in call order
    std::vector<Posted> sentInRoom;

  private:
    std::vector<orvi::AsyncStream<int>::Continuation> hanging_;
    std::vector<orvi::AsyncStream<int>::Continuation> heldCreates_;
};

// The invitation service without a network: on its own it records cancellations and candidates and
// answers every other call as offline; bound to a `FakeSignalingService` it is one device's view of
// the shared invitations.
class FakeInviteSignaling : public orvi::LiveInviteSignaling {
  public:
    orvi::Task<orvi::SignalingResult<orvi::LiveInvite>> createInvite(std::string, std::string, std::string,
                                                                     std::vector<std::string>,
                                                                     std::optional<std::string>) override;
    orvi::Task<orvi::SignalingResult<orvi::LiveInviteBootstrap>> bootstrap(std::string) override;
    orvi::Task<orvi::SignalingResult<orvi::LiveInviteStatus>>
        acceptInvite(std::string, std::string, std::string, std::vector<std::string>) override;
    orvi::Task<orvi::SignalingResult<orvi::LiveInviteAnswer>> answer(std::string) override;
    orvi::Task<orvi::SignalingResult<void>> postCandidates(std::string, std::string,
                                                           std::vector<std::string>) override;
    orvi::Task<orvi::SignalingResult<orvi::LiveInviteCandidates>> candidatesAfter(std::string,
                                                                                  int64_t) override;
    orvi::Task<orvi::SignalingResult<orvi::IceConfiguration>> iceServers(std::string) override;
    orvi::Task<orvi::SignalingResult<orvi::LiveInviteStatus>> cancelInvite(std::string inviteId) override;
    // Bootstraps wait while `holdBootstraps` is set, until released.
    void releaseBootstraps();

    bool holdBootstraps = false;
    bool refusesCandidates = false;
    std::vector<std::string> cancelled;
    std::vector<std::vector<std::string>> postedCandidates;
    std::shared_ptr<FakeSignalingService> service;
    orvi::LiveMember self;
    std::vector<int64_t> answerAsked; // the wall-clock times the answer was asked for

  private:
    std::vector<orvi::AsyncStream<int>::Continuation> heldBootstraps_;
};
