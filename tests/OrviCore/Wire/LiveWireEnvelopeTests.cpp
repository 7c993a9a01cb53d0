#include "OrviCore/Wire/LivePayload.h"
#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "tests/OrviCore/Wire/LiveWireTesting.h"

#include <gtest/gtest.h>

namespace orvi::LiveWire {

namespace {

Envelope carrying(Envelope::OneOf_Payload payload) {
    Envelope envelope;
    envelope.payload = std::move(payload);
    return envelope;
}

template <size_t Index> Envelope carryingDefaultCase() {
    return carrying(Envelope::OneOf_Payload(std::in_place_index<Index>));
}

template <size_t... Index> std::vector<Envelope> everyDefaultCase(std::index_sequence<Index...>) {
    return {carryingDefaultCase<Index>()...};
}

} // namespace

TEST(LiveWireEnvelope, HeaderAndPayloadBytes) {
    EXPECT_EQ(encoded(Envelope{}), "");
    EXPECT_EQ(decoded<Envelope>(""), Envelope{});

    Envelope ping = carrying(HeartbeatPing{7});
    ping.protocolVersion = 5;
    EXPECT_EQ(encoded(ping), "08 05 C2 02 02 08 07");
    ping.noteId = "n";
    ping.sequence = 300;
    EXPECT_EQ(encoded(ping), "08 05 1A 01 6E 38 AC 02 C2 02 02 08 07");
    EXPECT_EQ(decoded<Envelope>(encoded(ping)), ping);

    const Envelope full{5, "s", "n", "u", "d", "m", 1, "r", StrokeEnd{"k"}};
    EXPECT_EQ(encoded(full),
              "08 05 12 01 73 1A 01 6E 22 01 75 2A 01 64 32 01 6D 38 01 42 01 72 B2 01 03 0A 01 6B");
    EXPECT_EQ(decoded<Envelope>(encoded(full)), full);

    EXPECT_EQ(encoded(carrying(HeartbeatPong{0})), "CA 02 00");
    EXPECT_EQ(decoded<Envelope>("CA 02 00"), carrying(HeartbeatPong{0}));
    EXPECT_EQ(encoded(carrying(LinkProbe{1, 2, true})), "D2 02 06 08 01 10 02 18 01");
}

// Each case is written under its own tag, an empty message as length 0, and read back as that case.
TEST(LiveWireEnvelope, EveryPayloadCaseHasItsTag) {
    const std::vector<std::string> tags{"52",    "5A",    "62",    "A2 01", "AA 01", "B2 01", "BA 01",
                                        "C2 01", "CA 01", "D2 01", "F2 01", "C2 02", "CA 02", "D2 02",
                                        "92 03", "9A 03", "A2 03", "AA 03", "B2 03", "BA 03", "C2 03",
                                        "CA 03", "D2 03", "DA 03", "E2 03", "EA 03"};
    const auto envelopes = everyDefaultCase(std::make_index_sequence<payloadCases.size()>());
    ASSERT_EQ(envelopes.size(), tags.size());
    for (size_t index = 0; index < envelopes.size(); ++index) {
        SCOPED_TRACE(payloadCases[index].name);
        EXPECT_EQ(encoded(envelopes[index]), tags[index] + " 00");
        const auto back = decoded<Envelope>(tags[index] + " 00");
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->payload->index(), index);
        EXPECT_EQ(*back, envelopes[index]);
    }
    // The same bytes under another case are another payload.
    EXPECT_NE(decoded<Envelope>("CA 03 02 0A 00"), decoded<Envelope>("B2 01 02 0A 00"));
}

TEST(LiveWireEnvelope, LaterFieldsReplaceEarlierOnes) {
    EXPECT_EQ(decoded<Envelope>("C2 02 00 CA 02 00"), carrying(HeartbeatPong{}));
    EXPECT_EQ(decoded<Envelope>("52 02 08 04 52 02 08 05"), carrying(SessionHello{{5}, {}, false, false}));
    EXPECT_EQ(decoded<Envelope>("1A 01 61 1A 01 62")->noteId, "b");
}

TEST(LiveWireEnvelope, ReadingRules) {
    EXPECT_EQ(decoded<Envelope>("0A 00"), failure(ProtoError::wrongWireType(1)));
    EXPECT_EQ(decoded<Envelope>("C0 02 07"), failure(ProtoError::wrongWireType(40)));
    EXPECT_EQ(decoded<Envelope>("48 01"), Envelope{});
    EXPECT_EQ(decoded<Envelope>("F0 03 01"), Envelope{});
    EXPECT_EQ(decoded<Envelope>("08 85 80 80 80 10")->protocolVersion, 5u);
    EXPECT_EQ(decoded<Envelope>("12 01 FF")->sessionId, "\xEF\xBF\xBD");
    EXPECT_EQ(decoded<Envelope>("52 02 08 85"), failure(ProtoError::truncated()));
    EXPECT_EQ(decoded<Envelope>("52 05 08 01"), failure(ProtoError::truncated()));
    // An error inside the payload passes through with the nested field number.
    EXPECT_EQ(decoded<Envelope>("C2 02 02 0A 00"), failure(ProtoError::wrongWireType(1)));
}

TEST(LiveWireEnvelope, FrameStyleAndSchema) {
    EXPECT_EQ(RevisionWire::fromRaw<FrameStyle>(3), FrameStyle::outline);
    EXPECT_EQ(RevisionWire::fromRaw<FrameStyle>(4), std::nullopt);

    const auto& messages = schemaMessages();
    EXPECT_EQ(messages.size(), 31u);
    const auto& envelope = messages.at("Envelope");
    ASSERT_EQ(envelope.size(), 34u);
    EXPECT_EQ(envelope[8],
              (ProtoFieldDescriptor{"hello", 10, "SessionHello", ProtoFieldDescriptor::Label::oneof}));
    EXPECT_EQ(envelope[33].description(), "oneof IdeaRoll idea_roll = 61");
    EXPECT_EQ(messages.at("StickerPlace")[2].description(), "optional Point center = 3");
    EXPECT_EQ(messages.at("StrokeBegin")[6].description(), "repeated fixed32 glitter_colors_argb = 7");
    EXPECT_EQ(schemaEnums().at("FrameStyle").at(2), "FRAME_STYLE_STAMP");
    EXPECT_EQ(schemaEnums().size(), 1u);

    // Every table lists its fields in ascending number, and every message type it names is in the set.
    for (const auto& [name, fields] : messages) {
        SCOPED_TRACE(name);
        for (size_t index = 1; index < fields.size(); ++index) {
            EXPECT_LT(fields[index - 1].number, fields[index].number);
        }
        for (const auto& field : fields) {
            if (std::isupper(static_cast<unsigned char>(field.type[0]))) {
                EXPECT_TRUE(messages.contains(field.type) || schemaEnums().contains(field.type))
                    << field.type;
            }
        }
    }
}

TEST(LivePayload, EntryPoints) {
    EXPECT_EQ(LivePayload::decode(std::vector<uint8_t>{}), Envelope{});
    EXPECT_EQ(LivePayload::decode(hex("00")), std::nullopt);
    const Envelope ping = carrying(HeartbeatPing{7});
    EXPECT_EQ(LivePayload::decode(LivePayload::encode(ping)), ping);

    EXPECT_TRUE(LivePayload::negotiable(std::vector<uint32_t>{5, 3}));
    EXPECT_FALSE(LivePayload::negotiable(std::vector<uint32_t>{4, 5}));
    EXPECT_FALSE(LivePayload::negotiable(std::vector<uint32_t>{}));
}

} // namespace orvi::LiveWire
