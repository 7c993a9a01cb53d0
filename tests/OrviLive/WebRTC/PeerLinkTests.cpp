#include "OrviLive/SystemLiveRuntime.h"
#include "OrviLive/WebRTC/PeerLink.h"
#include "OrviLive/WebRTC/WebRTCTransports.h"
#include "tests/OrviLive/WebRTC/LoopbackOnly.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace orvi;
using namespace std::chrono_literals;

namespace {

constexpr auto patience = 15s;

template <class T> Task<void> settle(Task<T> task, std::promise<T>& result) {
    result.set_value(co_await std::move(task));
}

// Everything one link reported, as its stream delivered it; candidates go on to the peer link. The
// recording job keeps its own log, so it may outlive the recorder.
class Recorder {
  public:
    void start(LiveRuntime& runtime, PeerTransport& link, PeerTransport* peer) {
        jobs_.push_back(runtime.start(record(link.signals(), peer, log_)));
    }
    // A stream taken earlier and left unread until now.
    void follow(LiveRuntime& runtime, AsyncStream<PeerSignal> stream) {
        jobs_.push_back(runtime.start(record(std::move(stream), nullptr, log_)));
    }

    bool waitFor(const std::function<bool(const std::vector<PeerSignal>&)>& seen) {
        std::unique_lock guard(log_->lock);
        return log_->changed.wait_for(guard, patience, [&] { return seen(log_->signals); });
    }
    bool waitForEnd() {
        std::unique_lock guard(log_->lock);
        return log_->changed.wait_for(guard, patience, [&] { return log_->ended; });
    }
    // Whether `seen` held, or the stream ended, in time.
    bool waitForOrEnd(const std::function<bool(const std::vector<PeerSignal>&)>& seen) {
        std::unique_lock guard(log_->lock);
        return log_->changed.wait_for(guard, patience, [&] { return log_->ended || seen(log_->signals); });
    }
    bool ended() {
        const std::lock_guard guard(log_->lock);
        return log_->ended;
    }
    std::vector<PeerSignal> signals() {
        const std::lock_guard guard(log_->lock);
        return log_->signals;
    }

  private:
    struct Log {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<PeerSignal> signals;
        bool ended = false;
    };

    static Task<void> record(AsyncStream<PeerSignal> stream, PeerTransport* peer, std::shared_ptr<Log> log) {
        while (true) {
            auto signal = co_await stream.next();
            const std::lock_guard guard(log->lock);
            if (!signal) {
                log->ended = true;
                log->changed.notify_all();
                co_return;
            }
            if (const auto* candidate = std::get_if<PeerSignal::LocalCandidate>(&signal->value);
                candidate && peer) {
                peer->addCandidate(candidate->mid, candidate->index, candidate->sdp);
            }
            log->signals.push_back(std::move(*signal));
            log->changed.notify_all();
        }
    }

    std::shared_ptr<Log> log_ = std::make_shared<Log>();

    std::vector<std::shared_ptr<Job>> jobs_;
};

template <class Case> auto has() {
    return [](const std::vector<PeerSignal>& signals) {
        return std::any_of(signals.begin(), signals.end(),
                           [](const PeerSignal& s) { return std::holds_alternative<Case>(s.value); });
    };
}

auto hasFrame(std::vector<uint8_t> bytes) {
    return [bytes](const std::vector<PeerSignal>& signals) {
        return std::find(signals.begin(), signals.end(), PeerSignal{PeerSignal::Frame{bytes}}) !=
               signals.end();
    };
}

class PeerLinkTest : public ::testing::Test {
  protected:
    // No closed link's pipeline outlives the test.
    ~PeerLinkTest() override { endings->waitForAll(); }

    template <class T> T run(Task<T> task) {
        std::promise<T> result;
        auto future = result.get_future();
        const auto settling = runtime.start(settle(std::move(task), result));
        EXPECT_EQ(future.wait_for(patience), std::future_status::ready);
        return future.get();
    }

    // Offer from `a`, answer from `b`, candidates traded by the recorders.
    void connect(PeerLink& a, PeerLink& b) {
        const auto offer = run(a.makeOffer());
        ASSERT_TRUE(offer);
        ASSERT_EQ(offer->kind, PeerDescription::Kind::offer);
        ASSERT_TRUE(run(a.setLocalDescription(*offer)));
        EXPECT_TRUE(a.hasLocalOffer());
        ASSERT_TRUE(run(b.setRemoteDescription(*offer)));
        const auto answer = run(b.makeAnswer());
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->kind, PeerDescription::Kind::answer);
        ASSERT_TRUE(run(b.setLocalDescription(*answer)));
        ASSERT_TRUE(run(a.setRemoteDescription(*answer)));
        EXPECT_FALSE(a.hasLocalOffer());
    }

    SystemLiveRuntime runtime;
    PeerLink::Options loopback{false, true};
    const std::shared_ptr<PipelineEndings> endings = std::make_shared<PipelineEndings>();
};

} // namespace

TEST_F(PeerLinkTest, TwoLinksConnectOnLoopbackAndTradeFramesBothWays) {
    PeerLink a({}, loopback, endings), b({}, loopback, endings);
    ASSERT_FALSE(a.buildFailure()) << *a.buildFailure();
    Recorder fromA, fromB;
    fromA.start(runtime, a, &b);
    fromB.start(runtime, b, &a);
    EXPECT_FALSE(run(a.selectedPath()));
    EXPECT_FALSE(a.isOpen());
    EXPECT_FALSE(a.send({1}));

    connect(a, b);
    ASSERT_TRUE(fromA.waitFor(has<PeerSignal::ChannelOpen>()));
    ASSERT_TRUE(fromB.waitFor(has<PeerSignal::ChannelOpen>()));
    EXPECT_TRUE(a.isOpen());

    const std::vector<uint8_t> ping{0, 1, 2, 255}, pong(48 * 1024, 7);
    EXPECT_TRUE(a.send(ping));
    EXPECT_TRUE(b.send(pong));
    EXPECT_TRUE(fromB.waitFor(hasFrame(ping)));
    EXPECT_TRUE(fromA.waitFor(hasFrame(pong)));
    EXPECT_EQ(run(a.selectedPath()), "host -> host");

    // Only host candidates on loopback: gathering reached no server, each candidate knows its line.
    ASSERT_TRUE(fromA.waitFor(has<PeerSignal::GatheringComplete>()));
    EXPECT_TRUE(a.gatheringComplete());
    for (const auto& signal : fromA.signals()) {
        if (const auto* done = std::get_if<PeerSignal::GatheringComplete>(&signal.value)) {
            EXPECT_FALSE(done->reachedServer);
        }
        if (const auto* candidate = std::get_if<PeerSignal::LocalCandidate>(&signal.value)) {
            ASSERT_TRUE(candidate->mid);
            EXPECT_NE(a.localDescription()->sdp.find("a=mid:" + *candidate->mid), std::string::npos);
            expectLoopbackOnly(candidate->sdp + " ");
        }
        EXPECT_NE(signal, PeerSignal{PeerSignal::State{PeerState::failed}});
    }
    expectLoopbackOnly(a.localDescription()->sdp);
    expectLoopbackOnly(b.localDescription()->sdp);

    // A stream taken now sees only what comes after it.
    Recorder late;
    late.start(runtime, a, nullptr);
    EXPECT_TRUE(b.send(ping));
    EXPECT_TRUE(late.waitFor(hasFrame(ping)));
    EXPECT_FALSE(has<PeerSignal::ChannelOpen>()(late.signals()));

    // A graceful close reaches the far side as its channel closing.
    a.close();
    a.close();
    EXPECT_TRUE(fromB.waitFor(has<PeerSignal::ChannelClosed>()));
    EXPECT_FALSE(b.isOpen());
    EXPECT_FALSE(b.send(ping));
    EXPECT_TRUE(fromA.waitForEnd());
    EXPECT_TRUE(late.waitForEnd());
    EXPECT_FALSE(a.send(ping));
    Recorder afterClose;
    afterClose.start(runtime, a, nullptr);
    EXPECT_TRUE(afterClose.waitForEnd());
    EXPECT_FALSE(run(a.makeOffer()));
    b.close();
}

TEST_F(PeerLinkTest, AStreamThatFallsTooFarBehindEndsWithAFailureAndTheLinkCloses) {
    // Shared, as the app holds its links: the failing link closes its channel on a thread of its own.
    auto a = std::make_shared<PeerLink>(std::vector<LiveIceServer>{}, loopback, endings);
    auto b = std::make_shared<PeerLink>(std::vector<LiveIceServer>{}, loopback, endings);
    Recorder fromA, fromB;
    fromA.start(runtime, *a, b.get());
    fromB.start(runtime, *b, a.get());
    connect(*a, *b);
    ASSERT_TRUE(fromA.waitFor(has<PeerSignal::ChannelOpen>()));
    ASSERT_TRUE(fromB.waitFor(has<PeerSignal::ChannelOpen>()));
    // Held unread until the link has failed: it falls behind by every signal `b` reports. Each frame
    // goes once the stream that keeps up has the one before, however slow the machine: none is in
    // flight when the cap is reached, and `a`'s own reader, on the same serial executor, has taken
    // the backlog changes of every earlier send. (Sent in a burst, those changes come twice as fast
    // as frames, and under load `a`'s reader fell behind first: `a` failed, its sends stopped, and
    // `b`'s stream never filled.)
    auto lagging = b->signals();
    uint16_t sent = 0;
    for (; sent <= PeerTransport::signalBuffer && !fromB.ended(); ++sent) {
        const std::vector<uint8_t> frame{uint8_t(sent >> 8), uint8_t(sent & 0xFF)};
        ASSERT_TRUE(a->send(frame)) << "frame " << sent;
        ASSERT_TRUE(fromB.waitForOrEnd(hasFrame(frame))) << "frame " << sent;
    }
    // The stream that kept up sees the failure too, and every stream ends.
    ASSERT_TRUE(fromB.waitForEnd());
    EXPECT_EQ(fromB.signals().back(), PeerSignal{PeerSignal::State{PeerState::failed}});
    EXPECT_FALSE(b->send({1}));
    // The far side learns that the channel closed.
    EXPECT_TRUE(fromA.waitFor(has<PeerSignal::ChannelClosed>()));

    Recorder behind;
    behind.follow(runtime, std::move(lagging));
    ASSERT_TRUE(behind.waitForEnd());
    // The lagging stream held as much as it may, every frame in order with none left out, and then
    // the failure.
    const auto held = behind.signals();
    ASSERT_EQ(held.size(), PeerTransport::signalBuffer + 1);
    EXPECT_EQ(held.back(), PeerSignal{PeerSignal::State{PeerState::failed}});
    uint16_t next = 0;
    for (const auto& signal : held) {
        if (const auto* frame = std::get_if<PeerSignal::Frame>(&signal.value)) {
            EXPECT_EQ(frame->bytes, (std::vector<uint8_t>{uint8_t(next >> 8), uint8_t(next & 0xFF)}));
            ++next;
        }
    }
    EXPECT_GT(next, PeerTransport::signalBuffer / 2);
    a->close();
}

TEST_F(PeerLinkTest, AnAnswerWithoutAnOwnOfferIsRefusedAndAnOfferIsApplied) {
    PeerLink a({}, loopback, endings), b({}, loopback, endings);
    const auto offer = run(a.makeOffer());
    ASSERT_TRUE(offer);
    EXPECT_FALSE(a.localDescription()); // made, not applied
    EXPECT_FALSE(run(b.setRemoteDescription({PeerDescription::Kind::answer, offer->sdp})));
    EXPECT_FALSE(b.localDescription());
    EXPECT_FALSE(run(b.makeAnswer())); // nothing to answer yet
    EXPECT_TRUE(run(b.setRemoteDescription(*offer)));
    EXPECT_TRUE(run(b.makeAnswer()));
}

TEST_F(PeerLinkTest, ServersWithoutAddressesStillBuildALink) {
    PeerLink link({{{}, "user", "secret"}}, loopback, endings);
    EXPECT_FALSE(link.buildFailure());
    EXPECT_TRUE(run(link.makeOffer()));
}

TEST_F(PeerLinkTest, AConfigurationTheStackRefusesGivesAClosedTransport) {
    // webrtcbin refuses a TURN server on a transport it does not know.
    WebRTCTransports transports(true);
    auto link =
        transports.makeTransport({{{{"turn:relay.example:3478?transport=sctp"}, "u", "p"}}, 0}, false);
    Recorder recorder;
    recorder.start(runtime, *link, nullptr);
    EXPECT_TRUE(recorder.waitForEnd());
    EXPECT_FALSE(link->send({1}));
    EXPECT_EQ(link->bufferedAmount(), 0u);
    EXPECT_FALSE(run(link->makeOffer()));
    EXPECT_FALSE(run(link->setRemoteDescription({PeerDescription::Kind::offer, "v=0"})));
    link->close();
}

TEST_F(PeerLinkTest, TheTransportsGoOnlyOnceTheLinksTheyMadeHaveRunDown) {
    // A closed link's pipeline runs on, on a thread of its own, until the far side took the close:
    // one still running as the process exits meets OpenSSL being torn down under it.
    auto b = std::make_shared<PeerLink>(std::vector<LiveIceServer>{}, loopback, endings);
    auto transports = std::make_unique<WebRTCTransports>(true);
    auto a = transports->makeTransport({}, false);
    Recorder fromA, fromB;
    fromA.start(runtime, *a, b.get());
    fromB.start(runtime, *b, a.get());
    connect(static_cast<PeerLink&>(*a), *b);
    // Every candidate traded, so that no recorder hands one to `a` once it is gone.
    for (auto* recorder : {&fromA, &fromB}) {
        ASSERT_TRUE(recorder->waitFor(has<PeerSignal::ChannelOpen>()));
        ASSERT_TRUE(recorder->waitFor(has<PeerSignal::GatheringComplete>()));
    }
    const std::weak_ptr<PeerTransport> ran = a;
    a->close();
    a.reset();
    transports.reset();
    EXPECT_TRUE(ran.expired());
    EXPECT_TRUE(fromB.waitFor(has<PeerSignal::ChannelClosed>()));
    b->close();
}
