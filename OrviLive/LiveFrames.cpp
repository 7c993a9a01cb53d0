#include "OrviLive/LiveFrames.h"

#include "OrviCore/Live/FillCodec.h"
#include "OrviCore/Live/LiveProtocol.h"
#include "OrviCore/Live/StickerCodec.h"
#include "OrviCore/Live/StrokeCodec.h"
#include "OrviCore/Live/StyleCodec.h"
#include "OrviLive/LiveEnvelopes.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LivePeerLinks.h"
#include "OrviLive/LiveProof.h"
#include "OrviLive/LiveRooms.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/LiveSharedCanvas.h"
#include "OrviLive/LiveStatus.h"

namespace orvi::liveLinks {

namespace {

template <class... Messages> bool carries(const LiveWire::Envelope& envelope) {
    return (... || (envelope.payloadAs<Messages>() != nullptr));
}

} // namespace

template <class Operation>
void Frames::apply(const Operation& operation, const Link& carrier, const LiveWire::Envelope& envelope) {
    std::optional<PeerIdentity> claimed;
    if (!envelope.senderDeviceId.empty()) {
        claimed = PeerIdentity{envelope.senderUserId, envelope.senderDeviceId};
    }
    uses.canvas.replace(uses.outputs.canvas.applying(operation, carrier.identity(), claimed));
}

Task<void> Frames::receiveFrame(std::vector<uint8_t> bytes, std::shared_ptr<Link> link) {
    Outputs& outputs = uses.outputs;
    const std::string peer = LiveRules::shortId(link->peer.deviceId);
    ++outputs.diagnostics.framesReceived;
    if (link->firstFrameAtMillis == 0 && link->channelOpenedAtMillis != 0) {
        link->firstFrameAtMillis = uses.runtime.now();
        log("first frame from " + peer + " " +
            std::to_string(link->firstFrameAtMillis - link->channelOpenedAtMillis) +
            "ms after the channel opened");
    }
    if (link->restarted) {
        link->restarted = false;
        log("link to " + peer + " carrying frames again");
    }
    link->lastSeenMillis = uses.runtime.now();

    FrameGate::Verdict verdict = link->gate.admit(bytes, uses.viewingNoteId, uses.rooms.id);
    if (const auto* drop = verdict.as<FrameGate::Verdict::Drop>()) {
        log(drop->reason + " dropped");
        co_return;
    }
    if (const auto* refuse = verdict.as<FrameGate::Verdict::Refuse>()) {
        log(refuse->reason + " from " + peer + ": closing the link");
        uses.links.refuseLink(link);
        co_return;
    }
    const LiveWire::Envelope envelope = std::move(verdict.as<FrameGate::Verdict::Accept>()->envelope);
    const uint32_t version = link->protocolVersion;
    if (version != 0 && version != envelope.protocolVersion) {
        if (envelope.payloadAs<LiveWire::SessionHello>()) {
            log("hello changed its negotiated envelope version");
            uses.links.refuseLink(link);
        } else {
            log("frame does not match negotiated protocol version");
        }
        co_return;
    }
    if (!envelope.payload) {
        co_return;
    }
    const bool carriesFillsAndStyles = version >= Link::fillsAndStylesVersion;

    if (const auto* hello = envelope.payloadAs<LiveWire::SessionHello>()) {
        receiveHello(*hello, link);
    } else if (const auto* challenge = envelope.payloadAs<LiveWire::AuthChallenge>()) {
        co_await uses.proof.answerChallenge(link, challenge->nonce, challenge->expiresAtMillis);
    } else if (const auto* response = envelope.payloadAs<LiveWire::AuthResponse>()) {
        uses.proof.verifyResponse(link, response->signature);
    } else if (carries<LiveWire::StrokeBegin, LiveWire::StrokePoints, LiveWire::StrokeEnd,
                       LiveWire::StrokeCancel>(envelope)) {
        outputs.inboundOut.send(LiveInbound{link->identity(), envelope});
        if (const auto operation = StrokeCodec::decode(envelope)) {
            apply(*operation, *link, envelope);
        } else {
            log("undrawable stroke dropped");
        }
    } else if (carries<LiveWire::StickerPlace, LiveWire::StickerWithdraw>(envelope)) {
        outputs.inboundOut.send(LiveInbound{link->identity(), envelope});
        if (const auto operation = StickerCodec::decode(envelope)) {
            apply(*operation, *link, envelope);
        } else {
            log("undrawable image dropped");
        }
    } else if (envelope.payloadAs<LiveWire::StickerImageChunk>()) {
        const auto chunk = StickerCodec::decodeChunk(envelope);
        if (!chunk) {
            co_return;
        }
        auto image = link->images.accept(*chunk);
        if (image && storeImage) {
            co_await storeImage(chunk->imageId, std::move(*image));
            // The placements waiting for this image can now be drawn.
            uses.canvas.publish();
        }
    } else if (const auto* ping = envelope.payloadAs<LiveWire::HeartbeatPing>()) {
        uses.envelopes.send(LiveWire::HeartbeatPong{.nonce = ping->nonce}, *link);
    } else if (const auto* probe = envelope.payloadAs<LiveWire::LinkProbe>()) {
        if (!probe->echo) {
            uses.envelopes.send(
                LiveWire::LinkProbe{.nonce = probe->nonce, .index = probe->index, .echo = true}, *link);
        }
    } else if (const auto* invite = envelope.payloadAs<LiveWire::RoomInvite>()) {
        uses.rooms.receiveInvite(invite->roomId, *link);
    } else if (const auto* join = envelope.payloadAs<LiveWire::RoomJoin>()) {
        uses.rooms.receiveJoin(*join, *link);
    } else if (const auto* leave = envelope.payloadAs<LiveWire::RoomLeave>()) {
        uses.rooms.receiveLeave(*leave, *link);
    } else if (const auto* closed = envelope.payloadAs<LiveWire::RoomClosed>()) {
        uses.rooms.receiveClosed(*closed, *link);
    } else if (const auto* committed = envelope.payloadAs<LiveWire::RoomCommitted>()) {
        uses.rooms.receiveCommitted(*committed, *link);
    } else if (envelope.payloadAs<LiveWire::FillBegin>()) {
        const auto begin = carriesFillsAndStyles ? FillCodec::decodeBegin(envelope) : std::nullopt;
        // Fills are announced by their own author only.
        if (!begin || begin->authorUserId != link->peer.userId ||
            begin->authorDeviceId != link->peer.deviceId) {
            log("invalid fill announcement dropped");
        } else {
            link->fills.begin(*begin);
        }
    } else if (envelope.payloadAs<LiveWire::FillChunk>()) {
        const auto chunk = carriesFillsAndStyles ? FillCodec::decodeChunk(envelope) : std::nullopt;
        if (chunk) {
            if (auto fill = link->fills.accept(*chunk)) {
                apply(LiveFillOperation(std::move(*fill)), *link, envelope);
            }
        }
    } else if (const auto* withdraw = envelope.payloadAs<LiveWire::FillWithdraw>()) {
        if (carriesFillsAndStyles && !withdraw->fillId.empty()) {
            link->fills.withdraw(withdraw->fillId);
            outputs.inboundOut.send(LiveInbound{link->identity(), envelope});
            apply(LiveFillOperation(LiveFillOperation::Withdraw{withdraw->fillId}), *link, envelope);
        }
    } else if (carries<LiveWire::StyleEdit, LiveWire::StyleWithdraw>(envelope)) {
        if (carriesFillsAndStyles) {
            outputs.inboundOut.send(LiveInbound{link->identity(), envelope});
            if (const auto operation = StyleCodec::decode(envelope)) {
                apply(*operation, *link, envelope);
            } else {
                log("invalid recolor dropped");
            }
        }
    } else if (const auto* comment = envelope.payloadAs<LiveWire::LiveComment>()) {
        uses.rooms.receiveComment(*comment, envelope, *link);
    } else if (const auto* roll = envelope.payloadAs<LiveWire::IdeaRoll>()) {
        uses.rooms.receiveIdeaRoll(*roll, *link);
    }
    // A session leave and a heartbeat pong only count as signs of life.
}

void Frames::receiveHello(const LiveWire::SessionHello& hello, const std::shared_ptr<Link>& link) {
    const auto version = LiveProtocol::negotiatedVersion(hello.supportedProtocolVersions, uses.versions);
    if (!version) {
        log("peer speaks no version this build understands");
        uses.status.set(ConnectionState::failed);
        uses.links.refuseLink(link);
        return;
    }
    if (link->protocolVersion != 0 && link->protocolVersion != *version) {
        log("peer changed its negotiated protocol version");
        uses.links.refuseLink(link);
        return;
    }
    link->protocolVersion = *version;
    link->readsFillKinds = {hello.fillGeometryKinds.begin(), hello.fillGeometryKinds.end()};
    link->supportsComments = hello.supportsComments;
    link->supportsIdeaRolls = hello.supportsIdeaRolls;
    uses.rooms.publishRoomPeers();
}

} // namespace orvi::liveLinks
