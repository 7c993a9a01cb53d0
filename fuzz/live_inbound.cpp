// Any bytes as the messages of one peer on a live channel: each passes the frame gate, and what it
// admits goes through the codecs and assemblies into the session canvas, as a link does with it. The
// gate is proven once it admits an answer to a challenge. Nothing may crash, and nothing a peer sends
// may make the receiver keep more than the limits allow.
#include "OrviCore/Live/FillAssembly.h"
#include "OrviCore/Live/FillCodec.h"
#include "OrviCore/Live/FrameGate.h"
#include "OrviCore/Live/ImageAssembly.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviCore/Live/StickerCodec.h"
#include "OrviCore/Live/StrokeCodec.h"
#include "OrviCore/Live/StyleCodec.h"
#include "fuzz/support/FrameRecords.h"
#include "fuzz/support/FuzzCheck.h"

using namespace orvi;

namespace {

struct Receiver {
    const PeerIdentity carrier{"user-b", "device-b"};
    FrameGate gate{"device-b"};
    FillAssembly fills;
    ImageAssembly images;
    SessionCanvas canvas;

    void receive(std::span<const uint8_t> bytes) {
        const FrameGate::Verdict verdict = gate.admit(bytes, "note", "room");
        const auto* accepted = verdict.as<FrameGate::Verdict::Accept>();
        if (!accepted) {
            return;
        }
        const LiveWire::Envelope& envelope = accepted->envelope;
        if (envelope.payloadAs<LiveWire::AuthResponse>()) {
            gate.markAuthenticated();
            return;
        }
        const std::optional<PeerIdentity> claimed =
            envelope.senderUserId.empty() && envelope.senderDeviceId.empty()
                ? std::nullopt
                : std::optional(PeerIdentity{envelope.senderUserId, envelope.senderDeviceId});
        if (auto stroke = StrokeCodec::decode(envelope)) {
            canvas = canvas.applying(*stroke, carrier, claimed);
        } else if (auto sticker = StickerCodec::decode(envelope)) {
            canvas = canvas.applying(*sticker, carrier, claimed);
        } else if (auto style = StyleCodec::decode(envelope)) {
            canvas = canvas.applying(*style, carrier, claimed);
        } else if (auto chunk = StickerCodec::decodeChunk(envelope)) {
            if (auto image = images.accept(*chunk)) {
                FUZZ_CHECK(image->size() <= size_t{ImageAssembly::maxPieces * ImageAssembly::maxPieceBytes});
            }
        } else if (auto begin = FillCodec::decodeBegin(envelope)) {
            fills.begin(*begin);
        } else if (auto piece = FillCodec::decodeChunk(envelope)) {
            if (auto fill = fills.accept(*piece)) {
                canvas = canvas.applying(LiveFillOperation(std::move(*fill)), carrier, claimed);
            }
        } else if (const auto* withdraw = envelope.payloadAs<LiveWire::FillWithdraw>()) {
            fills.withdraw(withdraw->fillId);
            canvas = canvas.applying(LiveFillOperation(LiveFillOperation::Withdraw{withdraw->fillId}),
                                     carrier, claimed);
        } else if (const auto* committed = envelope.payloadAs<LiveWire::RoomCommitted>()) {
            canvas = canvas.acknowledging({committed->markIds.begin(), committed->markIds.end()});
        } else if (envelope.payloadAs<LiveWire::SessionLeave>()) {
            canvas = canvas.handingOver(carrier.deviceId);
        }
        FUZZ_CHECK(fills.pendingCount() <= size_t{FillCodec::maximumPending});
        FUZZ_CHECK(images.pendingCount() <= ImageAssembly::maxPending);
        FUZZ_CHECK(canvas.byPeer().size() <= 1);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Receiver receiver;
    for (const auto record : fuzzing::records(std::span<const uint8_t>(data, size))) {
        receiver.receive(record);
    }
    for (const Mark& mark : receiver.canvas.completedMarks()) {
        if (const Fill* fill = mark.fill()) {
            FUZZ_CHECK(fill->authorDeviceID == receiver.carrier.deviceId);
        }
    }
    return 0;
}
