#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"
#include "OrviCore/Wire/LiveWireCommentMessages.h"
#include "OrviCore/Wire/LiveWireFillMessages.h"
#include "OrviCore/Wire/LiveWireLinkMessages.h"
#include "OrviCore/Wire/LiveWireOpeningMessages.h"
#include "OrviCore/Wire/LiveWireRoomMessages.h"
#include "OrviCore/Wire/LiveWireStickerMessages.h"
#include "OrviCore/Wire/LiveWireStrokeMessages.h"
#include "OrviCore/Wire/LiveWireStyleMessages.h"
#include "OrviCore/Wire/LiveWireText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

// The one record of a live session's data channel: each message is exactly the encoding of one
// envelope, a header and at most one payload. Judging versions, senders and sizes is the live
// session logic's business; the envelope only fixes the bytes.
namespace orvi::LiveWire {

struct Envelope {
    // The 26 payload cases, in the order of their field numbers (payloadCases).
    using OneOf_Payload =
        std::variant<SessionHello, AuthChallenge, AuthResponse, StrokeBegin, StrokePoints, StrokeEnd,
                     StrokeCancel, StickerPlace, StickerWithdraw, StickerImageChunk, SessionLeave,
                     HeartbeatPing, HeartbeatPong, LinkProbe, RoomInvite, RoomJoin, RoomLeave, RoomClosed,
                     RoomCommitted, FillBegin, FillChunk, FillWithdraw, StyleEdit, StyleWithdraw, LiveComment,
                     IdeaRoll>;

    uint32_t protocolVersion = 0;
    Text sessionId;
    Text noteId;
    Text senderUserId;
    Text senderDeviceId;
    Text messageId; // a fresh lower-case UUID per envelope
    uint64_t sequence = 0;
    Text roomId; // empty when none
    std::optional<OneOf_Payload> payload;

    // The payload when it is a `Message`, else null.
    template <class Message> const Message* payloadAs() const {
        return payload ? std::get_if<Message>(&*payload) : nullptr;
    }

    friend bool operator==(const Envelope&, const Envelope&) = default;
};

struct PayloadCase {
    std::string_view name; // schema name: "stroke_begin"
    uint32_t number;
    std::string_view type; // message name: "StrokeBegin"
};

// The field of each payload case, indexed like Envelope::OneOf_Payload.
inline constexpr std::array<PayloadCase, std::variant_size_v<Envelope::OneOf_Payload>> payloadCases{{
    {"hello", 10, "SessionHello"},
    {"auth_challenge", 11, "AuthChallenge"},
    {"auth_response", 12, "AuthResponse"},
    {"stroke_begin", 20, "StrokeBegin"},
    {"stroke_points", 21, "StrokePoints"},
    {"stroke_end", 22, "StrokeEnd"},
    {"stroke_cancel", 23, "StrokeCancel"},
    {"sticker_place", 24, "StickerPlace"},
    {"sticker_withdraw", 25, "StickerWithdraw"},
    {"sticker_image_chunk", 26, "StickerImageChunk"},
    {"session_leave", 30, "SessionLeave"},
    {"heartbeat_ping", 40, "HeartbeatPing"},
    {"heartbeat_pong", 41, "HeartbeatPong"},
    {"link_probe", 42, "LinkProbe"},
    {"room_invite", 50, "RoomInvite"},
    {"room_join", 51, "RoomJoin"},
    {"room_leave", 52, "RoomLeave"},
    {"room_closed", 53, "RoomClosed"},
    {"room_committed", 54, "RoomCommitted"},
    {"fill_begin", 55, "FillBegin"},
    {"fill_chunk", 56, "FillChunk"},
    {"fill_withdraw", 57, "FillWithdraw"},
    {"style_edit", 58, "StyleEdit"},
    {"style_withdraw", 59, "StyleWithdraw"},
    {"live_comment", 60, "LiveComment"},
    {"idea_roll", 61, "IdeaRoll"},
}};

// Message name to its field table, for all 31 messages of the live set. Published schema only:
// encoding and decoding never consult it.
const std::map<std::string, std::vector<ProtoFieldDescriptor>>& schemaMessages();

// Enumeration name to its schema names: only "FrameStyle".
const std::map<std::string, RevisionWire::ProtoNames>& schemaEnums();

} // namespace orvi::LiveWire

namespace orvi {

template <> struct ProtoSchema<LiveWire::Envelope> {
    using Message = LiveWire::Envelope;
    using enum ProtoFieldDescriptor::Label;

    static constexpr std::tuple fields = std::tuple_cat(
        std::tuple{
            ProtoField{"protocol_version", 1, "uint32", singular, &Message::protocolVersion},
            ProtoField{"session_id", 2, "string", singular, &Message::sessionId},
            ProtoField{"note_id", 3, "string", singular, &Message::noteId},
            ProtoField{"sender_user_id", 4, "string", singular, &Message::senderUserId},
            ProtoField{"sender_device_id", 5, "string", singular, &Message::senderDeviceId},
            ProtoField{"message_id", 6, "string", singular, &Message::messageId},
            ProtoField{"sequence", 7, "uint64", singular, &Message::sequence},
            ProtoField{"room_id", 8, "string", singular, &Message::roomId},
        },
        protoCases(&Message::payload, LiveWire::payloadCases,
                   std::make_index_sequence<LiveWire::payloadCases.size()>()));
};

} // namespace orvi
