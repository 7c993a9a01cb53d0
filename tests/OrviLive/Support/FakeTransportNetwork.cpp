#include "tests/OrviLive/Support/FakeTransportNetwork.h"

using namespace orvi;

class FakeTransportNetwork::Factory : public PeerTransportFactory {
  public:
    Factory(std::shared_ptr<FakeTransportNetwork> network, std::string deviceId)
        : network_(std::move(network)), deviceId_(std::move(deviceId)) {}

    std::shared_ptr<PeerTransport> makeTransport(const IceConfiguration&, bool) override {
        auto transport = std::make_shared<FakeTransport>();
        transport->open = false;
        transport->network = network_;
        transport->networkId = ++network_->next_;
        transport->deviceId = deviceId_;
        network_->transports_[transport->networkId] = transport;
        network_->made_.emplace_back(deviceId_, transport);
        return transport;
    }

  private:
    std::shared_ptr<FakeTransportNetwork> network_;
    std::string deviceId_;
};

std::shared_ptr<PeerTransportFactory> FakeTransportNetwork::factory(std::string deviceId) {
    return std::make_shared<Factory>(shared_from_this(), std::move(deviceId));
}

void FakeTransportNetwork::cut(const std::string& a, const std::string& b, bool isCut) {
    direction(a, b).cut = isCut;
    direction(b, a).cut = isCut;
}

std::vector<std::shared_ptr<FakeTransport>> FakeTransportNetwork::madeBy(const std::string& deviceId) const {
    std::vector<std::shared_ptr<FakeTransport>> transports;
    for (const auto& [device, transport] : made_) {
        if (device == deviceId) {
            transports.push_back(transport);
        }
    }
    return transports;
}

void FakeTransportNetwork::later(int64_t millis, std::function<void()> work) {
    // Timers may fire on a thread of their own on the real runtime: the network's work runs where
    // the engines run, one step at a time.
    runtime_->startTimer(millis, [executor = std::weak_ptr(runtime_->executor()), work = std::move(work)] {
        if (const auto running = executor.lock()) {
            running->post(work);
        }
    });
}

std::shared_ptr<FakeTransport> FakeTransportNetwork::partnerOf(const FakeTransport& transport) const {
    const auto found = transports_.find(transport.partnerId);
    if (found == transports_.end()) {
        return nullptr;
    }
    auto partner = found->second.lock();
    return partner && !partner->closed ? partner : nullptr;
}

void FakeTransportNetwork::gather(FakeTransport& transport) {
    const std::string candidate = "candidate:" + std::to_string(transport.networkId) +
                                  " 1 udp 2122260223 10.0.0." + std::to_string(transport.networkId) +
                                  " 5000 typ host";
    later(gatherMillis, [weak = transport.weak_from_this(), candidate] {
        const auto gathering = weak.lock();
        if (!gathering || gathering->closed) {
            return;
        }
        gathering->report({PeerSignal::LocalCandidate{"0", 0, candidate}});
        gathering->gatheringComplete_ = true;
        gathering->report({PeerSignal::GatheringComplete{false}});
    });
}

void FakeTransportNetwork::tryOpen(FakeTransport& transport) {
    const auto partner = partnerOf(transport);
    if (!partner || transport.open || !transport.hasBothDescriptions() || !transport.hasRemoteCandidate() ||
        !partner->hasBothDescriptions() || !partner->hasRemoteCandidate() ||
        partner->partnerId != transport.networkId) {
        return;
    }
    for (FakeTransport* side : {&transport, partner.get()}) {
        side->open = true;
        side->report({PeerSignal::State{PeerState::connecting}});
        side->report({PeerSignal::State{PeerState::connected}});
        side->report({PeerSignal::ChannelOpen{}});
    }
}

void FakeTransportNetwork::carry(const FakeTransport& from, std::vector<uint8_t> bytes) {
    const auto partner = partnerOf(from);
    if (!partner) {
        return;
    }
    const Direction& way = direction(from.deviceId, partner->deviceId);
    if (way.cut) {
        return;
    }
    for (int copy = 0; copy < (way.duplicate ? 2 : 1); ++copy) {
        later(way.delayMillis, [weak = partner->weak_from_this(), bytes] {
            if (const auto to = weak.lock(); to && to->isOpen()) {
                to->report({PeerSignal::Frame{bytes}});
            }
        });
    }
}

void FakeTransportNetwork::closed(const FakeTransport& transport) {
    const auto partner = partnerOf(transport);
    if (!partner || !partner->open || partner->partnerId != transport.networkId) {
        return;
    }
    // The close is a message to the far side too: over a cut path it never arrives, and the far side
    // goes on thinking its channel open.
    const Direction& way = direction(transport.deviceId, partner->deviceId);
    if (way.cut) {
        return;
    }
    later(way.delayMillis, [weak = partner->weak_from_this()] {
        if (const auto to = weak.lock(); to && to->isOpen()) {
            to->open = false;
            to->report({PeerSignal::ChannelClosed{}});
        }
    });
}
