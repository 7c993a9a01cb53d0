#pragma once

#include "OrviCore/Live/LiveProtocol.h"
#include "OrviLive/LiveLinks.h"
#include "tests/OrviLive/Support/FakeSignaling.h"
#include "tests/OrviLive/Support/FakeTransport.h"
#include "tests/OrviLive/Support/LiveLinksTesting.h"
#include "tests/OrviLive/Support/LogTimes.h"
#include "tests/OrviLive/Support/PeerFrames.h"
#include "tests/OrviLive/Support/TestPeerSigner.h"
#include "tests/OrviLive/Support/VirtualRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Takes every value of a stream into `into` as the runtime drains.
template <class T> orvi::Task<void> collectInto(orvi::AsyncStream<T> stream, std::vector<T>& into) {
    while (auto value = co_await stream.next()) {
        into.push_back(std::move(*value));
    }
}

template <class T> orvi::Task<void> captureInto(orvi::Task<T> task, std::optional<T>& into) {
    into = co_await std::move(task);
}

inline orvi::Task<void> awaitVoid(orvi::Task<void> task, bool& done) {
    co_await std::move(task);
    done = true;
}

// One engine on a virtual runtime, with fakes for every service it calls.
class EngineFixture : public ::testing::Test {
  protected:
    std::shared_ptr<VirtualRuntime> runtime = std::make_shared<VirtualRuntime>();
    std::shared_ptr<FakeSignaling> signaling = std::make_shared<FakeSignaling>();
    std::shared_ptr<FakeInviteSignaling> inviteService = std::make_shared<FakeInviteSignaling>();
    std::shared_ptr<TestPeerSigner> signer = std::make_shared<TestPeerSigner>();
    std::shared_ptr<FakeTransportFactory> transports = std::make_shared<FakeTransportFactory>();
    std::vector<std::string> logged;
    std::vector<int64_t> loggedAt; // the monotonic time of each logged line
    std::unique_ptr<orvi::LiveLinks> engine = make({5, 4, 3});
    std::vector<std::shared_ptr<orvi::Job>> consumers;
    uint64_t peerSequence = 0;

    std::unique_ptr<orvi::LiveLinks> make(std::vector<uint32_t> versions) {
        return std::make_unique<orvi::LiveLinks>(
            orvi::LiveLinks::Me{.deviceId = "device-me", .userId = "user-me"}, signaling, signer,
            inviteService, transports, orvi::LiveTiming::standard(),
            [](std::string) -> orvi::Task<bool> { co_return true; },
            [](const std::string&, const std::string&) { return false; }, std::move(versions), runtime,
            [this](std::string_view line) {
                logged.emplace_back(line);
                loggedAt.push_back(runtime->monotonicMillis());
            });
    }

    bool logs(const std::string& line) const { return std::ranges::find(logged, line) != logged.end(); }
    // When each line equal to `line` was logged.
    std::vector<int64_t> timesOf(const std::string& line) const { return logTimes(logged, loggedAt, line); }

    // The engine's jobs end with it, the test's own consumers here, so that nothing is left waiting.
    void TearDown() override {
        for (const auto& consumer : consumers) {
            consumer->cancel();
        }
        engine.reset();
        runtime->drain();
    }

    template <class T> void collect(orvi::AsyncStream<T> stream, std::vector<T>& into) {
        consumers.push_back(runtime->start(collectInto(std::move(stream), into)));
        runtime->drain();
    }

    // Starts an operation of the engine as a job; `into` holds its result once it returns.
    template <class T> void run(orvi::Task<T> task, std::optional<T>& into) {
        consumers.push_back(runtime->start(captureInto(std::move(task), into)));
        runtime->drain();
    }
    void run(orvi::Task<void> task, bool& done) {
        consumers.push_back(runtime->start(awaitVoid(std::move(task), done)));
        runtime->drain();
    }

    static orvi::LiveMember member(const std::string& name, std::string identityPublicKey = "") {
        return {.userId = "user-" + name,
                .deviceId = "device-" + name,
                .identityPublicKey = std::move(identityPublicKey)};
    }

    // A proven link to `name`, over a fake transport kept in `transport`.
    std::shared_ptr<FakeTransport> provenPeer(const std::string& name, uint32_t version = 5) {
        auto transport = std::make_shared<FakeTransport>();
        orvi::LiveLinksTesting::addLink(*engine, member(name), transport, true, version);
        return transport;
    }

    orvi::LiveLinks::Link& linkTo(const std::string& name) {
        return *orvi::LiveLinksTesting::link(*engine, "device-" + name);
    }

    // The bytes of a message from `name`'s device, stamped as its engine stamps them.
    template <class Message>
    std::vector<uint8_t> frameFrom(const std::string& name, Message payload, uint32_t version = 5) {
        return peerFrame(name, std::move(payload), version, ++peerSequence);
    }

    // One frame through the engine, as the link's signal job hands it over.
    template <class Message> void deliver(const std::string& name, Message payload, uint32_t version = 5) {
        bool done = false;
        run(engine->receiveFrame(frameFrom(name, std::move(payload), version),
                                 orvi::LiveLinksTesting::link(*engine, "device-" + name)),
            done);
    }

    // A session on "note" with room "room", on screen, with the given peers in the room.
    void inRoom(std::set<std::string> members) {
        orvi::LiveLinksTesting::openSession(
            *engine,
            orvi::LiveSession{.sessionId = "session-1", .conversationId = "conversation", .noteId = "note"},
            "room");
        orvi::LiveLinksTesting::setRoomMembers(*engine, "room", std::move(members));
    }
};
