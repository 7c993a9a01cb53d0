#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviCore/Support/RawValues.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The engine's view of one peer connection with its one data channel. The engine never touches a
// WebRTC stack itself; failures of the stack never cross this seam as errors, only as absent results
// or false.
namespace orvi {

struct PeerDescription {
    enum class Kind { offer, answer };
    Kind kind = Kind::offer;
    std::string sdp;
    friend bool operator==(const PeerDescription&, const PeerDescription&) = default;
};

template <> struct RawValues<PeerDescription::Kind> {
    static constexpr std::array<std::string_view, 2> values{"offer", "answer"};
};

enum class PeerState { signaling, connecting, connected, failed };

// One event a transport reports, in the order it reported them.
struct PeerSignal {
    struct LocalCandidate {
        std::optional<std::string> mid;
        int32_t index = 0;
        std::string sdp;
        friend bool operator==(const LocalCandidate&, const LocalCandidate&) = default;
    };
    struct State {
        PeerState state = PeerState::signaling;
        friend bool operator==(const State&, const State&) = default;
    };
    struct GatheringError {
        std::string url;
        int32_t code = 0;
        std::string text;
        friend bool operator==(const GatheringError&, const GatheringError&) = default;
    };
    struct GatheringComplete {
        bool reachedServer = false; // some candidate was not a host candidate
        friend bool operator==(const GatheringComplete&, const GatheringComplete&) = default;
    };
    struct Frame {
        std::vector<uint8_t> bytes;
        friend bool operator==(const Frame&, const Frame&) = default;
    };
    struct BufferedAmount {
        uint64_t bytes = 0;
        friend bool operator==(const BufferedAmount&, const BufferedAmount&) = default;
    };
    struct ChannelOpen {
        friend bool operator==(const ChannelOpen&, const ChannelOpen&) = default;
    };
    struct ChannelClosed {
        friend bool operator==(const ChannelClosed&, const ChannelClosed&) = default;
    };

    std::variant<LocalCandidate, State, GatheringError, GatheringComplete, Frame, BufferedAmount, ChannelOpen,
                 ChannelClosed>
        value;

    friend bool operator==(const PeerSignal&, const PeerSignal&) = default;
};

// The data channel both peers create themselves, ordered and reliable, never announced in band.
namespace LiveChannel {
inline constexpr std::string_view label = "orvi-live-v1";
inline constexpr uint16_t identifier = 0;
} // namespace LiveChannel

// One peer connection; every operation may be called from any thread. After `close` it is spent.
class PeerTransport {
  public:
    // How many signals a lagging stream holds before the transport fails rather than drop one.
    static constexpr size_t signalBuffer = 256;

    virtual ~PeerTransport() = default;

    // A new stream of every signal reported after the call. It ends when the transport closes (at
    // once on a closed one). A stream that would overflow never drops frames or channel events
    // silently: the transport reports `failed` and closes instead.
    virtual AsyncStream<PeerSignal> signals() = 0;
    virtual Task<std::optional<PeerDescription>> makeOffer() = 0;
    // Needs a remote offer applied first.
    virtual Task<std::optional<PeerDescription>> makeAnswer() = 0;
    virtual Task<bool> setLocalDescription(PeerDescription description) = 0;
    // An answer is applied only while this side's own offer stands; an offer always goes through.
    virtual Task<bool> setRemoteDescription(PeerDescription description) = 0;
    virtual std::optional<PeerDescription> localDescription() const = 0;
    virtual bool gatheringComplete() const = 0;
    virtual bool hasLocalOffer() const = 0;
    // A candidate the stack refuses is dropped.
    virtual void addCandidate(std::optional<std::string> mid, int32_t index, std::string sdp) = 0;
    // The next offer carries new ICE credentials.
    virtual void restartIce() = 0;
    virtual bool isOpen() const = 0;
    virtual uint64_t bufferedAmount() const = 0;
    // One binary message; false when closed, without an open channel or refused by the stack.
    virtual bool send(std::vector<uint8_t> bytes) = 0;
    // "<local type> -> <remote type>", "?" for a side whose type cannot be read; none before a pair
    // is selected.
    virtual Task<std::optional<std::string>> selectedPath() = 0;
    virtual void close() = 0;
};

class PeerTransportFactory {
  public:
    virtual ~PeerTransportFactory() = default;
    // A new transport with its data channel created; `relayOnly` keeps it to relayed candidates.
    virtual std::shared_ptr<PeerTransport> makeTransport(const IceConfiguration& ice, bool relayOnly) = 0;
};

} // namespace orvi
