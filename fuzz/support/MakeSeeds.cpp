// Writes the committed seed corpora: make_fuzz_seeds <fuzz/corpus folder>. Each seed is a small
// valid or nearly valid input that reaches one part of a decoder.
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "OrviCore/Live/FillCodec.h"
#include "OrviCore/Live/LiveProtocol.h"
#include "OrviCore/Live/StickerCodec.h"
#include "OrviCore/Live/StrokeCodec.h"
#include "OrviCore/Wire/FillContours.h"
#include "OrviCore/Wire/RevisionCodec.h"
#include "fuzz/support/FrameRecords.h"
#include "tests/OrviCore/Codecs/ImageTesting.h"
#include "tests/OrviCore/Drawing/DraftFixtures.h"
#include "tests/OrviCore/Wire/DrawingSamples.h"
#include "tests/OrviCore/Wire/Hex.h"

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace orvi;

namespace {

void write(const std::filesystem::path& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> prefixed(uint8_t width, uint8_t height, std::vector<uint8_t> bytes) {
    bytes.insert(bytes.begin(), {width, height});
    return bytes;
}

} // namespace

// A message of the peer "device-b" on the note and room the receiver shows.
std::vector<uint8_t> liveFrame(LiveWire::Envelope::OneOf_Payload payload, uint64_t sequence) {
    LiveWire::Envelope envelope;
    envelope.protocolVersion = LiveProtocol::version;
    envelope.sessionId = "session";
    envelope.noteId = "note";
    envelope.senderUserId = "user-b";
    envelope.senderDeviceId = "device-b";
    envelope.messageId = "m" + std::to_string(sequence);
    envelope.sequence = sequence;
    envelope.roomId = "room";
    envelope.payload = std::move(payload);
    return LiveProtocol::encode(envelope);
}

// The peer's answer to the challenge, then the given messages, each as one record.
std::vector<uint8_t> liveSession(const std::vector<LiveWire::Envelope::OneOf_Payload>& payloads) {
    std::vector<uint8_t> input;
    fuzzing::appendRecord(input, liveFrame(LiveWire::AuthResponse{{0x30, 0x06}}, 0));
    uint64_t sequence = 1;
    for (const auto& payload : payloads) {
        fuzzing::appendRecord(input, liveFrame(payload, sequence++));
    }
    return input;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds <corpus folder>\n";
        return 2;
    }
    const std::filesystem::path corpus(argv[1]);
    const CanvasAspectRatio sliver{1, 1536};

    std::vector<std::pair<std::string, std::vector<uint8_t>>> deltas{
        {"stroke",
         hex("08 01 12 04 08 03 10 04 1A 1E 0A 1C 0A 02 73 31 20 02 2D 00 00 00 FF 35 00 00 C0 3F 3A "
             "0A 0D 00 00 00 3F 15 00 00 80 3E")},
        {"empty-operation", hex("08 02 12 04 08 03 10 04 1A 00 22 00")},
        {"packed-glitter", hex("08 08 12 04 08 01 10 01 1A 0E 0A 0C 20 0E 4A 08 00 00 00 FF 00 FF 00 FF")},
        {"unknown-fields",
         hex("08 08 12 02 08 01 12 02 10 01 78 05 31 01 02 03 04 05 06 07 08 45 01 02 03 04")},
    };
    for (uint32_t seed = 0; seed < 3; ++seed) {
        deltas.emplace_back("every-kind-" + std::to_string(seed),
                            RevisionCodec::encode(sliver, samples::everyKind(sliver, seed)));
    }
    for (const auto& [name, bytes] : deltas) {
        write(corpus / "proto_reader", name, bytes);
        write(corpus / "revision_codec", name, bytes);
    }

    const auto ring = hex("F7 80");
    write(corpus / "fill_contours", "square", prefixed(0, 0, *FillContours::encode(hex("80"), 1, 1, false)));
    write(corpus / "fill_contours", "ring", prefixed(2, 2, *FillContours::encode(ring, 3, 3, false)));
    write(corpus / "fill_contours", "diagonal",
          prefixed(1, 1, *FillContours::encode(hex("90"), 2, 2, false)));
    const Fill block = samples::fill("f", {1, 1});
    write(corpus / "fill_contours", "block",
          prefixed(255, 255,
                   *FillContours::encode(block.packedMask, block.gridWidth, block.gridHeight, false)));
    const auto text = [](std::string_view json) { return std::vector<uint8_t>(json.begin(), json.end()); };
    const std::vector<std::pair<std::string, std::string>> drafts{
        {"empty.json", *DraftEnvelope::encode(DrawingDraft::of(Drawing{}))},
        {"with-log.json", *DraftEnvelope::encode(fixtures::draftWithLog())},
        {"with-cleared.json", *DraftEnvelope::encode(fixtures::draftWithCleared())},
        {"minimal.json", R"({"version":2,"aspectWidth":3,"aspectHeight":4,"pending":[]})"},
        {"nested-groups.json",
         R"({"aspectWidth":3,"aspectHeight":4,"pending":[],"undoLog":[{"type":"GROUPED","grouped":[)"
         R"({"type":"GROUPED","grouped":[{"type":"ADDED","markId":"a"}]},{"type":"ERASED"}]}]})"},
    };
    for (const auto& [name, json] : drafts) {
        write(corpus / "draft_envelope", name, text(json));
    }

    const std::vector<std::pair<std::string, std::vector<uint8_t>>> envelopes{
        {"ping", hex("08 05 1A 01 6E 38 AC 02 C2 02 02 08 07")},
        {"probe", hex("D2 02 06 08 01 10 02 18 01")},
        {"hello-packed", hex("52 08 0A 02 04 05 10 03 18 01")},
        {"stroke-begin",
         hex("12 01 73 A2 01 28 0A 01 73 10 02 1D 00 00 00 FF 25 00 00 C0 3F 2A 0A 0D 00 00 00 3F "
             "15 00 00 80 3E 2A 00 30 01 3D 44 33 22 11 42 02 7B 7D")},
        {"sticker-place",
         hex("C2 01 1D 0A 01 6B 1A 00 3A 04 0A 02 68 69 42 07 0D 00 00 00 00 20 01 4A 07 08 06 "
             "15 FF 00 00 FF")},
        {"room-committed", hex("42 02 72 37 B2 03 0E 0A 02 72 37 12 02 6D 31 12 00 1A 02 63 31")},
        {"image-chunk", hex("D2 01 0A 0A 01 69 18 01 22 03 01 02 03")},
    };
    for (const auto& [name, bytes] : envelopes) {
        write(corpus / "live_envelope", name, bytes);
    }
    // One peer's channel: every payload case once after the handshake, and whole strokes, fills and
    // pictures.
    const LiveWire::Point point{0.5f, 0.5f, 0.5f, 16u};
    LiveWire::StickerPlace place{"k1",
                                 "i1",
                                 point,
                                 0.3f,
                                 10,
                                 1,
                                 LiveWire::PlacedText{"hi", 3, 0xFF000000, {}},
                                 LiveWire::ImageFrame{0xFF000000u, 0.1f, 0.2f, 1},
                                 LiveWire::PlacedShape{2, 0xFF0000FF, 0.1f, 0.5f}};
    const std::vector<std::pair<std::string, LiveWire::Envelope::OneOf_Payload>> cases{
        {"hello", LiveWire::SessionHello{{5, 4, 3, 2}, FillCodec::extraReadableKinds, true, true}},
        {"auth-challenge", LiveWire::AuthChallenge{std::vector<uint8_t>(32, 7), 61000}},
        {"auth-response", LiveWire::AuthResponse{{0x30, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x01}}},
        {"stroke-begin",
         LiveWire::StrokeBegin{"s1", 14, 0xFFAABBCC, 0.02f, {point}, 2, {0xFFAABBCC, 0xFF000000}, ""}},
        {"stroke-points", LiveWire::StrokePoints{"s1", {point, point}}},
        {"stroke-end", LiveWire::StrokeEnd{"s1"}},
        {"stroke-cancel", LiveWire::StrokeCancel{"s1"}},
        {"sticker-place", place},
        {"sticker-withdraw", LiveWire::StickerWithdraw{"k1"}},
        {"sticker-image-chunk", LiveWire::StickerImageChunk{"i1", 0, 1, {1, 2, 3}}},
        {"session-leave", LiveWire::SessionLeave{"bye"}},
        {"heartbeat-ping", LiveWire::HeartbeatPing{1}},
        {"heartbeat-pong", LiveWire::HeartbeatPong{1}},
        {"link-probe", LiveWire::LinkProbe{1, 2, true}},
        {"room-invite", LiveWire::RoomInvite{"room"}},
        {"room-join", LiveWire::RoomJoin{"room", 3}},
        {"room-leave", LiveWire::RoomLeave{"room", true}},
        {"room-closed", LiveWire::RoomClosed{"room", "done"}},
        {"room-committed", LiveWire::RoomCommitted{"room", {"s1", "f1"}, {"c1"}}},
        {"fill-begin", std::get<LiveWire::FillBegin>(FillCodec::frames(samples::fill("f1", {1, 1}), {})[0])},
        {"fill-chunk", LiveWire::FillChunk{"f1", 0, 1, {0xFF}}},
        {"fill-withdraw", LiveWire::FillWithdraw{"f1"}},
        {"style-edit", LiveWire::StyleEdit{"e1", "user-b", "device-b", "s1", 0xFF112233}},
        {"style-withdraw", LiveWire::StyleWithdraw{"e1"}},
        {"live-comment", LiveWire::LiveComment{"c1", "hello", 1700000000000}},
        {"idea-roll", LiveWire::IdeaRoll{"all", 4}},
    };
    for (const auto& [name, payload] : cases) {
        write(corpus / "live_inbound", name, liveSession({payload}));
    }
    const auto stroke = [](LiveStrokeOperation operation) {
        return *StrokeCodec::encode(operation, {}).payload;
    };
    const std::vector<NormalizedPoint> drawn{{0.1f, 0.1f, 0.5f, 0u}, {0.2f, 0.2f, 0.6f, 16u}};
    write(corpus / "live_inbound", "whole-stroke",
          liveSession({stroke(LiveStrokeOperation::Begin{
                           "s1", DrawingTool::pencil, 0xFF000000, 0.01f, drawn, 1, {}, std::nullopt}),
                       stroke(LiveStrokeOperation::Points{"s1", drawn}),
                       stroke(LiveStrokeOperation::End{"s1"})}));
    for (const auto& [name, reads] : std::vector<std::pair<std::string, std::set<uint32_t>>>{
             {"whole-fill-mask", {}}, {"whole-fill-contours", {1}}, {"whole-fill-deflated", {3}}}) {
        std::vector<LiveWire::Envelope::OneOf_Payload> frames;
        for (const auto& frame : FillCodec::frames(samples::fill("f1", {3, 4}), reads)) {
            frames.push_back(std::visit(
                [](const auto& message) { return LiveWire::Envelope::OneOf_Payload(message); }, frame));
        }
        write(corpus / "live_inbound", name, liveSession(frames));
    }
    std::vector<LiveWire::Envelope::OneOf_Payload> picture;
    for (const LiveImageChunk& chunk : StickerCodec::chunks("i1", std::vector<uint8_t>(20000, 9))) {
        picture.push_back(*StickerCodec::encode(chunk, {}).payload);
    }
    write(corpus / "live_inbound", "whole-picture", liveSession(picture));
    // Pictures of each format and kind, with orientations, small enough to mutate quickly.
    const testing::Colours shaded = [](int x, int y) {
        return 0x80000000u | static_cast<uint32_t>(x * 40) << 16 | static_cast<uint32_t>(y * 30) << 8 | 77u;
    };
    const testing::Colours stripes = [](int x, int) { return x % 2 == 1 ? 0xFF00FF00u : 0x20FF0000u; };
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures{
        {"jpeg-sideways", testing::jpegBytes(19, 13, shaded, 6)},
        {"png-turned", testing::pngBytes(7, 5, shaded, {.orientation = 3})},
        {"png-interlaced", testing::pngBytes(9, 6, shaded, {.interlaced = true})},
        {"png-palette", testing::pngBytes(5, 5, stripes, {.colourType = PNG_COLOR_TYPE_PALETTE})},
        {"webp-lossy", testing::webpBytes(9, 7, shaded, false)},
        {"webp-exif", testing::withExif(testing::webpBytes(6, 4, shaded, true), 6, 4, 8)},
    };
    for (const auto& [name, bytes] : pictures) {
        write(corpus / "image_decoder", name, bytes);
    }
    std::cout << "seeds written to " << corpus << "\n";
    return 0;
}
