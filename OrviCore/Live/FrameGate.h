#pragma once

#include "OrviCore/Wire/LiveWireEnvelope.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>

namespace orvi {

// What every message from one peer passes before anything else looks at it: the protocol's size
// limits, drawing kept to the note and room on show, only the handshake until the peer has proved who
// it is, and afterwards no message naming another sender, repeating an earlier one or running back in
// sequence. A plain value used from one executor at a time.
class FrameGate {
  public:
    // The most message ids remembered, a sliding window of the newest.
    static constexpr size_t rememberedMessages = 4096;

    // Drop: the frame is ignored. Refuse: the peer broke the protocol and its link goes.
    struct Verdict {
        struct Accept {
            LiveWire::Envelope envelope;
            friend bool operator==(const Accept&, const Accept&) = default;
        };
        struct Drop {
            std::string reason;
            friend bool operator==(const Drop&, const Drop&) = default;
        };
        struct Refuse {
            std::string reason;
            friend bool operator==(const Refuse&, const Refuse&) = default;
        };

        std::variant<Accept, Drop, Refuse> value;

        static Verdict accept(LiveWire::Envelope envelope) { return {Accept{std::move(envelope)}}; }
        static Verdict drop(std::string_view reason) { return {Drop{std::string(reason)}}; }
        static Verdict refuse(std::string_view reason) { return {Refuse{std::string(reason)}}; }

        template <class Case> const Case* as() const { return std::get_if<Case>(&value); }

        friend bool operator==(const Verdict&, const Verdict&) = default;
    };

    explicit FrameGate(std::string peerDeviceId) : peerDeviceId_(std::move(peerDeviceId)) {
        seen_.reserve(rememberedMessages + 1);
    }
    // The remembered ids point into the gate's own list, so a gate is never copied.
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;
    FrameGate(FrameGate&&) noexcept = default;
    FrameGate& operator=(FrameGate&&) noexcept = default;

    const std::string& peerDeviceId() const { return peerDeviceId_; }
    bool authenticated() const { return authenticated_; }
    uint64_t lastSequence() const { return lastSequence_; }

    // For good: a new link gets a new gate.
    void markAuthenticated() { authenticated_ = true; }

    // `viewingNoteId` and `roomId` are what the receiver shows and is in, empty for none.
    Verdict admit(std::span<const uint8_t> bytes, std::string_view viewingNoteId, std::string_view roomId);

  private:
    std::string peerDeviceId_;
    bool authenticated_ = false;
    uint64_t lastSequence_ = 0;                 // the highest non-zero sequence accepted
    std::unordered_set<std::string_view> seen_; // views of the ids in seenOrder_
    std::deque<std::string> seenOrder_;         // oldest first

    Verdict admitProven(LiveWire::Envelope envelope);
};

} // namespace orvi
