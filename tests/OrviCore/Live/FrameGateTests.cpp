#include "OrviCore/Live/FrameGate.h"
#include "OrviCore/Live/LiveProtocol.h"
#include "tests/OrviCore/Live/LiveTesting.h"

#include <gtest/gtest.h>

namespace orvi::LiveWire {
using Verdict = FrameGate::Verdict;

namespace {

// A frame from the peer "device-b" with the given payload, id and sequence.
Envelope frame(std::optional<Envelope::OneOf_Payload> payload, std::string messageId = "",
               uint64_t sequence = 0) {
    Envelope envelope = liveTemplate();
    envelope.senderDeviceId = "device-b";
    envelope.messageId = std::move(messageId);
    envelope.sequence = sequence;
    envelope.payload = std::move(payload);
    return envelope;
}

Verdict admit(FrameGate& gate, const Envelope& envelope, std::string_view note = "note",
              std::string_view room = "room") {
    return gate.admit(LiveProtocol::encode(envelope), note, room);
}

FrameGate provenGate() {
    FrameGate gate("device-b");
    gate.markAuthenticated();
    return gate;
}

StrokePoints batch(size_t count) {
    return StrokePoints{"s1", std::vector<Point>(count, Point{0.5f, 0.5f, {}, {}})};
}

const Envelope::OneOf_Payload ping = HeartbeatPing{7};
const Envelope::OneOf_Payload strokeEnd = StrokeEnd{"s1"};

} // namespace

TEST(FrameGate, SizeLimitsComeFirst) {
    FrameGate gate("device-b");
    EXPECT_EQ(gate.admit(std::vector<uint8_t>(49153, 0xFF), "", ""), Verdict::refuse("oversized frame"));
    EXPECT_EQ(gate.admit(std::vector<uint8_t>{0x00}, "", ""), Verdict::drop("undecodable frame"));
    // Refused before proof, and before any note check.
    EXPECT_EQ(admit(gate, frame(batch(65))), Verdict::refuse("oversized stroke batch"));
    StrokeBegin begin;
    begin.points = batch(65).points;
    Envelope elsewhere = frame(begin);
    elsewhere.noteId = "other";
    EXPECT_EQ(admit(gate, elsewhere), Verdict::refuse("oversized stroke batch"));
    EXPECT_EQ(admit(gate, frame(batch(64))), Verdict::drop("frame before auth"));

    // A frame of exactly the limit passes the size step.
    StickerImageChunk chunk;
    Envelope full = frame(chunk);
    chunk.data.resize(49000);
    full.payload = chunk;
    chunk.data.resize(chunk.data.size() + 49152 - LiveProtocol::encode(full).size());
    full.payload = chunk;
    ASSERT_EQ(LiveProtocol::encode(full).size(), 49152u);
    FrameGate proven = provenGate();
    EXPECT_TRUE(admit(proven, full).as<Verdict::Accept>());
}

TEST(FrameGate, DrawingStaysOnTheNoteAndRoomOnShow) {
    struct Case {
        std::string frameNote, frameRoom, viewing, room;
        Envelope::OneOf_Payload payload;
        Verdict::Drop expected;
    };
    const Case cases[] = {
        {"other", "room", "note", "room", strokeEnd, {"frame for another note"}},
        {"note", "other", "note", "room", strokeEnd, {"frame for another room"}},
        {"other", "other", "note", "room", IdeaRoll{"a", 1}, {"frame for another note"}},
        {"", "room", "note", "room", strokeEnd, {"frame before auth"}},
        {"other", "", "", "room", strokeEnd, {"frame before auth"}},
        {"note", "other", "note", "", strokeEnd, {"frame before auth"}},
        // Comments are no drawing: judged by proof alone.
        {"other", "other", "note", "room", LiveComment{"c", "hi", 1}, {"frame before auth"}},
    };
    for (const Case& c : cases) {
        FrameGate gate("device-b");
        Envelope envelope = frame(c.payload);
        envelope.noteId = c.frameNote;
        envelope.roomId = c.frameRoom;
        EXPECT_EQ(admit(gate, envelope, c.viewing, c.room), Verdict{c.expected})
            << c.frameNote << "/" << c.frameRoom << " on " << c.viewing << "/" << c.room;
    }
}

TEST(FrameGate, OnlyTheHandshakeBeforeProof) {
    FrameGate gate("device-b");
    const Envelope::OneOf_Payload handshake[] = {SessionHello{}, AuthChallenge{}, AuthResponse{},
                                                 SessionLeave{}, HeartbeatPong{}, LinkProbe{}};
    for (const auto& payload : handshake) {
        for (int twice = 0; twice < 2; ++twice) {
            // No bookkeeping yet: the same id and a falling sequence pass.
            const Envelope envelope = frame(payload, "m1", 9 - twice);
            EXPECT_EQ(admit(gate, envelope), Verdict::accept(envelope));
        }
    }
    Envelope otherSender = frame(SessionHello{});
    otherSender.senderDeviceId = "device-c";
    EXPECT_TRUE(admit(gate, otherSender).as<Verdict::Accept>());
    for (const auto& payload : {ping, Envelope::OneOf_Payload(RoomJoin{"room", 1}), strokeEnd}) {
        EXPECT_EQ(admit(gate, frame(payload)), Verdict::drop("frame before auth"));
    }
    EXPECT_EQ(admit(gate, frame(std::nullopt)), Verdict::drop("frame before auth"));
    EXPECT_FALSE(gate.authenticated());
}

TEST(FrameGate, SendersRepeatsAndSequenceAfterProof) {
    FrameGate gate = provenGate();
    struct Step {
        std::string sender;
        std::string messageId;
        uint64_t sequence;
        std::optional<std::string> dropped; // none: accepted
    };
    const Step steps[] = {
        {"device-c", "m0", 1, "frame naming another sender"},
        {"", "m1", 7, std::nullopt},
        {"device-b", "m1", 8, "duplicate frame"},
        {"device-b", "m2", 7, "frame out of sequence"},
        {"device-b", "m3", 0, std::nullopt},
        {"device-b", "m4", 5, "frame out of sequence"},
        {"device-b", "m4", 9, "duplicate frame"},
        {"device-b", "", 9, std::nullopt},
        {"device-b", "", 0, std::nullopt},
        {"device-b", "", 0, std::nullopt},
    };
    for (const Step& step : steps) {
        Envelope envelope = frame(ping, step.messageId, step.sequence);
        envelope.senderDeviceId = step.sender;
        const Verdict expected = step.dropped ? Verdict::drop(*step.dropped) : Verdict::accept(envelope);
        EXPECT_EQ(admit(gate, envelope), expected) << step.messageId << " " << step.sequence;
    }
    EXPECT_EQ(gate.lastSequence(), 9u);
}

TEST(FrameGate, RemembersTheNewest4096Ids) {
    FrameGate gate = provenGate();
    for (int i = 0; i <= 4096; ++i) {
        ASSERT_TRUE(admit(gate, frame(ping, "m" + std::to_string(i))).as<Verdict::Accept>()) << i;
    }
    EXPECT_TRUE(admit(gate, frame(ping, "m0")).as<Verdict::Accept>());
    EXPECT_EQ(admit(gate, frame(ping, "m4096")), Verdict::drop("duplicate frame"));
}

} // namespace orvi::LiveWire
