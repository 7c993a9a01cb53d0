#include "tests/OrviLive/Support/FakeTransport.h"

#include "OrviCore/Live/LiveProtocol.h"

using namespace orvi;

AsyncStream<PeerSignal> FakeTransport::signals() {
    auto [stream, continuation] = AsyncStream<PeerSignal>::make(
        AsyncStream<PeerSignal>::Buffering::newestOnly(PeerTransport::signalBuffer));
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

Task<std::optional<PeerDescription>> FakeTransport::makeOffer() {
    co_return PeerDescription{PeerDescription::Kind::offer, "v=0 fake offer"};
}

Task<std::optional<PeerDescription>> FakeTransport::makeAnswer() {
    if (!remote_ || remote_->kind != PeerDescription::Kind::offer) {
        co_return std::nullopt;
    }
    co_return PeerDescription{PeerDescription::Kind::answer, "v=0 fake answer"};
}

Task<bool> FakeTransport::setLocalDescription(PeerDescription description) {
    local_ = std::move(description);
    co_return true;
}

Task<bool> FakeTransport::setRemoteDescription(PeerDescription description) {
    if (description.kind == PeerDescription::Kind::answer && !hasLocalOffer()) {
        co_return false;
    }
    remote_ = std::move(description);
    co_return true;
}

bool FakeTransport::hasLocalOffer() const {
    return local_ && local_->kind == PeerDescription::Kind::offer &&
           !(remote_ && remote_->kind == PeerDescription::Kind::answer);
}

void FakeTransport::addCandidate(std::optional<std::string>, int32_t, std::string sdp) {
    remoteCandidates.push_back(std::move(sdp));
}

bool FakeTransport::send(std::vector<uint8_t> bytes) {
    if (!isOpen() || !acceptsSends) {
        return false;
    }
    sent.push_back(std::move(bytes));
    return true;
}

Task<std::optional<std::string>> FakeTransport::selectedPath() {
    co_return path;
}

void FakeTransport::close() {
    closed = true;
    for (const auto& stream : std::exchange(streams_, {})) {
        stream.finish();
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
