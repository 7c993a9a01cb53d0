#include "OrviCore/Live/FrameGate.h"

#include "OrviCore/Live/LiveProtocol.h"

#include <type_traits>

namespace orvi {

namespace {

template <class Payload, class... Cases> constexpr bool isOneOf = (std::is_same_v<Payload, Cases> || ...);

// The drawing cases, kept to the note and room on show.
bool isContent(const LiveWire::Envelope::OneOf_Payload& payload) {
    using namespace LiveWire;
    return std::visit(
        []<class Payload>(const Payload&) {
            return isOneOf<Payload, StrokeBegin, StrokePoints, StrokeEnd, StrokeCancel, StickerPlace,
                           StickerWithdraw, StickerImageChunk, FillBegin, FillChunk, FillWithdraw, StyleEdit,
                           StyleWithdraw, IdeaRoll>;
        },
        payload);
}

// What may pass before the peer has proved who it is.
bool isHandshake(const LiveWire::Envelope::OneOf_Payload& payload) {
    using namespace LiveWire;
    return std::visit(
        []<class Payload>(const Payload&) {
            return isOneOf<Payload, SessionHello, AuthChallenge, AuthResponse, SessionLeave, HeartbeatPong,
                           LinkProbe>;
        },
        payload);
}

size_t strokePointCount(const LiveWire::Envelope& envelope) {
    using LiveWire::StrokeBegin, LiveWire::StrokePoints;
    if (const auto* begin = envelope.payloadAs<StrokeBegin>()) {
        return begin->points.size();
    }
    if (const auto* points = envelope.payloadAs<StrokePoints>()) {
        return points->points.size();
    }
    return 0;
}

// Both named and not the same text, compared as the peers compare texts.
bool differ(const LiveWire::Text& named, std::string_view expected) {
    return !named.empty() && !expected.empty() && !(named == expected);
}

} // namespace

FrameGate::Verdict FrameGate::admit(std::span<const uint8_t> bytes, std::string_view viewingNoteId,
                                    std::string_view roomId) {
    if (static_cast<int64_t>(bytes.size()) > LiveProtocol::maxMessageBytes) {
        return Verdict::refuse("oversized frame");
    }
    auto envelope = LiveProtocol::decode(bytes);
    if (!envelope) {
        return Verdict::drop("undecodable frame");
    }
    if (static_cast<int64_t>(strokePointCount(*envelope)) > LiveProtocol::maxPointsPerFrame) {
        return Verdict::refuse("oversized stroke batch");
    }
    if (envelope->payload && isContent(*envelope->payload)) {
        if (differ(envelope->noteId, viewingNoteId)) {
            return Verdict::drop("frame for another note");
        }
        if (differ(envelope->roomId, roomId)) {
            return Verdict::drop("frame for another room");
        }
    }
    if (authenticated_) {
        return admitProven(std::move(*envelope));
    }
    if (envelope->payload && isHandshake(*envelope->payload)) {
        return Verdict::accept(std::move(*envelope));
    }
    return Verdict::drop("frame before auth");
}

FrameGate::Verdict FrameGate::admitProven(LiveWire::Envelope envelope) {
    if (!envelope.senderDeviceId.empty() && !(envelope.senderDeviceId == peerDeviceId_)) {
        return Verdict::drop("frame naming another sender");
    }
    if (!envelope.messageId.empty()) {
        if (seen_.contains(envelope.messageId)) {
            return Verdict::drop("duplicate frame");
        }
        // A deque keeps its elements in place, so the set may view them.
        seen_.insert(seenOrder_.emplace_back(envelope.messageId));
        if (seenOrder_.size() > rememberedMessages) {
            seen_.erase(seenOrder_.front());
            seenOrder_.pop_front();
        }
    }
    if (envelope.sequence != 0) {
        if (envelope.sequence <= lastSequence_) {
            return Verdict::drop("frame out of sequence");
        }
        lastSequence_ = envelope.sequence;
    }
    return Verdict::accept(std::move(envelope));
}

} // namespace orvi
