#include "tests/OrviLive/Support/EngineFixture.h"

#include <gmock/gmock.h>

using namespace orvi;

namespace {

class SyncLoop : public EngineFixture {
  protected:
    // A new engine in a new session, after the jobs running the last one's window have ended.
    void startOver() {
        for (const auto& consumer : std::exchange(consumers, {})) {
            consumer->cancel();
        }
        runtime->drain();
        engine = make({5, 4, 3});
        logged.clear();
        signaling->syncCalls = 0;
        LiveLinksTesting::openSession(*engine, session, "room");
    }

    const LiveSession session{.sessionId = "session-1", .conversationId = "conversation", .noteId = "note"};
};

// How often the window's sync polls while the service cannot be reached and the room stays closed:
// every second while a link is being negotiated, once a minute with no link, never again until rung
// once every link is proven.
TEST_F(SyncLoop, TheSyncPollsAsFastAsTheNegotiationNeeds) {
    struct Case {
        std::vector<bool> links; // proven or not
        int syncsInFiveSeconds;
    };
    for (const Case& each : std::vector<Case>{{{false}, 6}, {{true, false}, 6}, {{}, 1}, {{true, true}, 1}}) {
        SCOPED_TRACE(each.links.size());
        startOver();
        for (size_t index = 0; index < each.links.size(); ++index) {
            LiveLinksTesting::addLink(*engine, member("peer" + std::to_string(index)),
                                      std::make_shared<FakeTransport>(), each.links[index], 5);
        }
        bool ended = false;
        LiveSession opened = session;
        run(engine->sessions().openWindow(std::move(opened)), ended);
        runtime->advance(5000);
        EXPECT_EQ(signaling->syncCalls, each.syncsInFiveSeconds);
        EXPECT_EQ(std::ranges::count(logged, "session sync retrying"), each.syncsInFiveSeconds);
    }
}

// A session gone for good stops the sync; other failures are retried.
TEST_F(SyncLoop, ASessionGoneStopsTheSyncAndOtherFailuresAreRetried) {
    using Error = LiveSignalingError;
    for (const auto& [error, stops] : std::vector<std::pair<Error, bool>>{{{Error::Service{500}}, false},
                                                                          {{Error::Offline{}}, false},
                                                                          {{Error::Service{410}}, true},
                                                                          {{Error::NotFound{}}, true},
                                                                          {{Error::SignedOut{}}, true}}) {
        startOver();
        signaling->syncErrors = {error};
        bool ended = false;
        LiveSession opened = session;
        run(engine->sessions().openWindow(std::move(opened)), ended);
        EXPECT_EQ(ended, stops);
        EXPECT_EQ(std::ranges::count(logged, "session sync stopped"), stops ? 1 : 0);
    }
}

} // namespace
