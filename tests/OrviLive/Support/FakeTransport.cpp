#include "tests/OrviLive/Support/FakeTransport.h"

#include "OrviCore/Live/LiveProtocol.h"
#include "tests/OrviLive/Support/FakeTransportNetwork.h"

#include <charconv>

using namespace orvi;

AsyncStream<PeerSignal> FakeTransport::signals() {
    // Nothing is dropped, as the transport interface promises.
    auto [stream, continuation] = AsyncStream<PeerSignal>::make(AsyncStream<PeerSignal>::Buffering::all());
    if (closed) {
        continuation.finish();
    } else {
        streams_.push_back(std::move(continuation));
    }
    return std::move(stream);
}

void FakeTransport::report(const PeerSignal& signal) {
    for (const auto& stream : streams_) {
        stream.yield(signal);
    }
}

namespace {

constexpr std::string_view fromMarker = " from ";

// The transport a description names, 0 for one that names none.
uint64_t describedBy(const std::string& sdp) {
    const auto at = sdp.find(fromMarker);
    uint64_t id = 0;
    if (at != std::string::npos) {
        const char* first = sdp.data() + at + fromMarker.size();
        std::from_chars(first, sdp.data() + sdp.size(), id);
    }
    return id;
}

} // namespace

Task<std::optional<PeerDescription>> FakeTransport::makeOffer() {
    co_return PeerDescription{PeerDescription::Kind::offer, "v=0 fake offer" + std::string(fromMarker) +
                                                                std::to_string(networkId) + " ice " +
                                                                std::to_string(iceRestarts)};
}

Task<std::optional<PeerDescription>> FakeTransport::makeAnswer() {
    if (!remote_ || remote_->kind != PeerDescription::Kind::offer) {
        co_return std::nullopt;
    }
    co_return PeerDescription{PeerDescription::Kind::answer,
                              "v=0 fake answer" + std::string(fromMarker) + std::to_string(networkId)};
}

Task<bool> FakeTransport::setLocalDescription(PeerDescription description) {
    local_ = std::move(description);
    gatheringComplete_ = false;
    if (const auto wired = network.lock()) {
        wired->gather(*this);
    }
    co_return true;
}

Task<bool> FakeTransport::setRemoteDescription(PeerDescription description) {
    if (description.kind == PeerDescription::Kind::answer && !hasLocalOffer()) {
        co_return false;
    }
    partnerId = describedBy(description.sdp);
    remote_ = std::move(description);
    if (const auto wired = network.lock()) {
        wired->tryOpen(*this);
    }
    co_return true;
}

bool FakeTransport::hasLocalOffer() const {
    return local_ && local_->kind == PeerDescription::Kind::offer &&
           !(remote_ && remote_->kind == PeerDescription::Kind::answer);
}

void FakeTransport::addCandidate(std::optional<std::string>, int32_t, std::string sdp) {
    remoteCandidates.push_back(std::move(sdp));
    if (const auto wired = network.lock()) {
        wired->tryOpen(*this);
    }
}

bool FakeTransport::send(std::vector<uint8_t> bytes) {
    if (!isOpen() || !acceptsSends) {
        return false;
    }
    sent.push_back(bytes);
    if (const auto wired = network.lock()) {
        wired->carry(*this, std::move(bytes));
    }
    return true;
}

Task<std::optional<std::string>> FakeTransport::selectedPath() {
    co_return path;
}

void FakeTransport::close() {
    if (closed) {
        return;
    }
    closed = true;
    for (const auto& stream : std::exchange(streams_, {})) {
        stream.finish();
    }
    if (const auto wired = network.lock()) {
        wired->closed(*this);
    }
}

std::vector<LiveWire::Envelope> FakeTransport::sentEnvelopes() const {
    std::vector<LiveWire::Envelope> envelopes;
    for (const auto& bytes : sent) {
        if (auto envelope = LiveProtocol::decode(bytes)) {
            envelopes.push_back(std::move(*envelope));
        }
    }
    return envelopes;
}

std::shared_ptr<PeerTransport> FakeTransportFactory::makeTransport(const IceConfiguration&, bool relayOnly) {
    made.push_back(std::make_shared<FakeTransport>());
    relayOnlyFlags.push_back(relayOnly);
    return made.back();
}
