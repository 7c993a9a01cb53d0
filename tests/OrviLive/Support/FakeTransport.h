#pragma once

#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "OrviLive/PeerTransport.h"

#include <memory>
#include <vector>

class FakeTransportNetwork;

// A peer connection without a network: it records what the engine sends and reports what the test
// makes it report. On a `FakeTransportNetwork` it talks to the transport of another engine instead.
class FakeTransport : public orvi::PeerTransport, public std::enable_shared_from_this<FakeTransport> {
  public:
    orvi::AsyncStream<orvi::PeerSignal> signals() override;
    orvi::Task<std::optional<orvi::PeerDescription>> makeOffer() override;
    orvi::Task<std::optional<orvi::PeerDescription>> makeAnswer() override;
    orvi::Task<bool> setLocalDescription(orvi::PeerDescription description) override;
    orvi::Task<bool> setRemoteDescription(orvi::PeerDescription description) override;
    std::optional<orvi::PeerDescription> localDescription() const override { return local_; }
    bool gatheringComplete() const override { return gatheringComplete_; }
    bool hasLocalOffer() const override;
    void addCandidate(std::optional<std::string> mid, int32_t index, std::string sdp) override;
    void restartIce() override { ++iceRestarts; }
    bool isOpen() const override { return open && !closed; }
    bool hasRemoteCandidate() const { return !remoteCandidates.empty(); }
    bool hasBothDescriptions() const { return local_ && remote_; }
    uint64_t bufferedAmount() const override { return buffered; }
    bool send(std::vector<uint8_t> bytes) override;
    orvi::Task<std::optional<std::string>> selectedPath() override;
    void close() override;

    // Reports a signal to every stream taken so far.
    void report(const orvi::PeerSignal& signal);
    // What the engine sent, decoded back to envelopes.
    std::vector<orvi::LiveWire::Envelope> sentEnvelopes() const;

    bool open = true;
    bool acceptsSends = true;
    bool closed = false;
    uint64_t buffered = 0;
    int iceRestarts = 0;
    std::optional<std::string> path;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<std::string> remoteCandidates;

    // Set by the network that made it.
    std::weak_ptr<FakeTransportNetwork> network;
    uint64_t networkId = 0;
    std::string deviceId;
    uint64_t partnerId = 0; // the transport the remote description came from

  private:
    friend class FakeTransportNetwork;

    std::vector<orvi::AsyncStream<orvi::PeerSignal>::Continuation> streams_;
    std::optional<orvi::PeerDescription> local_;
    std::optional<orvi::PeerDescription> remote_;
    bool gatheringComplete_ = false;
};

class FakeTransportFactory : public orvi::PeerTransportFactory {
  public:
    std::shared_ptr<orvi::PeerTransport> makeTransport(const orvi::IceConfiguration& ice,
                                                       bool relayOnly) override;

    std::vector<std::shared_ptr<FakeTransport>> made;
    std::vector<bool> relayOnlyFlags;
};
