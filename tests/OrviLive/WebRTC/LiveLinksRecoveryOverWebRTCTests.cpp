#include "tests/OrviLive/WebRTC/LiveLinksOverWebRTC.h"

#include <atomic>

using namespace orvi;

namespace {

// Real links whose sends can be silenced: while silent, what the device sends is lost, though its
// connection stays up and it still hears its peer, as with a peer whose process stopped.
class SilencedLink : public PeerTransport {
  public:
    SilencedLink(std::shared_ptr<PeerTransport> link, std::shared_ptr<std::atomic<bool>> silent)
        : link_(std::move(link)), silent_(std::move(silent)) {}

    AsyncStream<PeerSignal> signals() override { return link_->signals(); }
    Task<std::optional<PeerDescription>> makeOffer() override { return link_->makeOffer(); }
    Task<std::optional<PeerDescription>> makeAnswer() override { return link_->makeAnswer(); }
    Task<bool> setLocalDescription(PeerDescription description) override {
        return link_->setLocalDescription(std::move(description));
    }
    Task<bool> setRemoteDescription(PeerDescription description) override {
        return link_->setRemoteDescription(std::move(description));
    }
    std::optional<PeerDescription> localDescription() const override { return link_->localDescription(); }
    bool gatheringComplete() const override { return link_->gatheringComplete(); }
    bool hasLocalOffer() const override { return link_->hasLocalOffer(); }
    void addCandidate(std::optional<std::string> mid, int32_t index, std::string sdp) override {
        link_->addCandidate(std::move(mid), index, std::move(sdp));
    }
    void restartIce() override { link_->restartIce(); }
    bool isOpen() const override { return link_->isOpen(); }
    uint64_t bufferedAmount() const override { return link_->bufferedAmount(); }
    bool send(std::vector<uint8_t> bytes) override { return *silent_ || link_->send(std::move(bytes)); }
    Task<std::optional<std::string>> selectedPath() override { return link_->selectedPath(); }
    void close() override { link_->close(); }

  private:
    std::shared_ptr<PeerTransport> link_;
    std::shared_ptr<std::atomic<bool>> silent_;
};

class SilencedTransports : public PeerTransportFactory {
  public:
    std::shared_ptr<PeerTransport> makeTransport(const IceConfiguration& ice, bool relayOnly) override {
        return std::make_shared<SilencedLink>(links_.makeTransport(ice, relayOnly), silent);
    }

    std::shared_ptr<std::atomic<bool>> silent = std::make_shared<std::atomic<bool>>(false);

  private:
    WebRTCTransports links_{true};
};

// Heartbeats in fractions of a second, so that a loss is noticed at once.
LiveTiming quickHeartbeats() {
    LiveTiming timing = LiveTiming::standard();
    timing.heartbeatInterval = 100;
    timing.heartbeatTimeout = 500;
    return timing;
}

class LiveLinksRecoveryOverWebRTC : public LiveLinksOverWebRTC {
  protected:
    std::shared_ptr<SilencedTransports> silenced = std::make_shared<SilencedTransports>();

    // The position of `line` in the device's log, or its length when it is not there.
    size_t position(const ScenarioDevice& device, const std::string& line) {
        return onEngines([&] { return device.positionOf(line); });
    }
};

} // namespace

// The link stays connected while the peer is silent: only the heartbeat notices. The restart by
// renegotiation does not bring the peer back, and the next loss rebuilds the link.
TEST_F(LiveLinksRecoveryOverWebRTC, ASilentPeerIsNoticedByTheHeartbeatRestartedAndThenRebuilt) {
    ScenarioDevice& a = device("a", quickHeartbeats());
    ScenarioDevice& b = device("b", quickHeartbeats(), silenced);
    bothJoin(a, b);
    bothProven(a, b);

    *silenced->silent = true;
    ASSERT_TRUE(eventually([&] { return a.logs("rebuilding the link to device-b"); }));
    const size_t lost = position(a, "no heartbeat from device-b");
    const size_t restarted = position(a, "restarting ICE to device-b");
    EXPECT_LT(lost, restarted);
    EXPECT_LT(restarted, position(a, "rebuilding the link to device-b"));
}
