#include "OrviCore/Wire/LiveWireEnvelope.h"
#include "tests/OrviCore/Wire/LiveWireTesting.h"

#include <gtest/gtest.h>

namespace orvi::LiveWire {

namespace {

constexpr std::string_view eAcute = "\xC3\xA9";          // U+00E9
constexpr std::string_view eWithAccent = "e\xCC\x81";    // U+0065 U+0301
constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD

template <class... Messages> void expectDefaultsEncodeToNothing() {
    (
        [] {
            EXPECT_EQ(encoded(Messages{}), "");
            EXPECT_EQ(decoded<Messages>(""), Messages{});
        }(),
        ...);
}

} // namespace

TEST(LiveWireText, ComparesByCanonicalEquivalence) {
    EXPECT_EQ(Text(eAcute), Text(eWithAccent));
    EXPECT_NE(Text(eAcute), Text("e"));
    EXPECT_NE(Text("a"), Text("b"));
    EXPECT_EQ((RoomCommitted{"r", {Text(eAcute)}, {}}), (RoomCommitted{"r", {Text(eWithAccent)}, {}}));
    // Equal messages can still differ in their bytes: equality is not byte identity.
    EXPECT_NE(encoded(StyleWithdraw{Text(eAcute)}), encoded(StyleWithdraw{Text(eWithAccent)}));
}

TEST(LiveWireMessages, DefaultsEncodeToNothing) {
    expectDefaultsEncodeToNothing<
        SessionHello, AuthChallenge, AuthResponse, Point, StrokeBegin, StrokePoints, StrokeEnd, StrokeCancel,
        StickerPlace, ImageFrame, PlacedText, PlacedShape, StickerWithdraw, StickerImageChunk, FillBegin,
        FillChunk, FillWithdraw, StyleEdit, StyleWithdraw, SessionLeave, HeartbeatPing, HeartbeatPong,
        LinkProbe, RoomInvite, RoomJoin, RoomLeave, RoomClosed, RoomCommitted, LiveComment, IdeaRoll>();
}

TEST(LiveWireMessages, OpeningBytes) {
    const SessionHello hello{{5}, {1, 3}, true, false};
    EXPECT_EQ(encoded(hello), "08 05 10 01 10 03 18 01");
    EXPECT_EQ(decoded<SessionHello>(encoded(hello)), hello);

    // Versions arrive packed or not, appending in order, each cut to its low 32 bits.
    EXPECT_EQ(decoded<SessionHello>("0A 02 04 05")->supportedProtocolVersions, (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(decoded<SessionHello>("0A 02 04 05 08 06")->supportedProtocolVersions,
              (std::vector<uint32_t>{4, 5, 6}));
    EXPECT_EQ(decoded<SessionHello>("08 85 80 80 80 10")->supportedProtocolVersions,
              std::vector<uint32_t>{5});
    EXPECT_EQ(decoded<SessionHello>("0A 01 85"), failure(ProtoError::truncated()));

    EXPECT_TRUE(decoded<SessionHello>("18 02")->supportsComments);
    EXPECT_FALSE(decoded<SessionHello>("18 00")->supportsComments);
    EXPECT_EQ(decoded<SessionHello>("1A 00"), failure(ProtoError::wrongWireType(3)));

    const AuthChallenge challenge{{1, 2, 3, 4, 5}, 1ULL << 40};
    EXPECT_EQ(encoded(challenge), "0A 05 01 02 03 04 05 10 80 80 80 80 80 20");
    EXPECT_EQ(decoded<AuthChallenge>(encoded(challenge)), challenge);
    EXPECT_EQ(encoded(AuthResponse{{0x30, 0x01}}), "0A 02 30 01");
    EXPECT_EQ(decoded<AuthResponse>("0A 00"), AuthResponse{});
}

TEST(LiveWireMessages, StrokeBytes) {
    EXPECT_EQ(encoded(Point{0.5f, 0.0f, {}, {}}), "0D 00 00 00 3F");
    EXPECT_EQ(encoded(Point{0.5f, -0.0f, {}, {}}), "0D 00 00 00 3F 15 00 00 00 80");
    EXPECT_EQ(encoded(Point{0, 0, 0.0f, {}}), "1D 00 00 00 00");
    EXPECT_EQ(decoded<Point>("1D 00 00 00 00")->pressure, 0.0f);
    EXPECT_EQ(decoded<Point>("0D 00 00 00 3F")->pressure, std::nullopt);
    EXPECT_EQ(encoded(Point{0, 0, {}, 300}), "20 AC 02");
    EXPECT_EQ(encoded(Point{0, 0, {}, 0}), "20 00");

    const StrokeBegin begin{"s", 2, 0xFF000000, 1.5f, {Point{}}, 1, {0x11223344, 0x55667788}, "{}"};
    EXPECT_EQ(encoded(begin), "0A 01 73 10 02 1D 00 00 00 FF 25 00 00 C0 3F 2A 00 30 01 "
                              "3D 44 33 22 11 3D 88 77 66 55 42 02 7B 7D");
    EXPECT_EQ(decoded<StrokeBegin>(encoded(begin)), begin);

    EXPECT_EQ(decoded<StrokeBegin>("3A 08 01 00 00 00 02 00 00 00")->glitterColorsArgb,
              (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(decoded<StrokeBegin>("3A 06 01 00 00 00 02 00"), failure(ProtoError::truncated()));
    EXPECT_EQ(decoded<StrokeBegin>("10 85 80 80 80 10")->tool, 5u);
    EXPECT_EQ(decoded<StrokeBegin>("28 00"), failure(ProtoError::wrongWireType(5)));
    // An error inside a point ends the whole decode.
    EXPECT_EQ(decoded<StrokeBegin>("2A 02 08 00"), failure(ProtoError::wrongWireType(1)));
    // Unknown field 15 between known fields is dropped.
    const auto withUnknown = decoded<StrokeBegin>("0A 01 73 78 01 10 02");
    EXPECT_EQ(withUnknown, (StrokeBegin{"s", 2, 0, 0, {}, 0, {}, ""}));
    EXPECT_EQ(encoded(*withUnknown), "0A 01 73 10 02");

    const StrokePoints points{"s", {Point{0.5f, 0.25f, {}, {}}, Point{}}};
    EXPECT_EQ(encoded(points), "0A 01 73 12 0A 0D 00 00 00 3F 15 00 00 80 3E 12 00");
    EXPECT_EQ(decoded<StrokePoints>(encoded(points)), points);

    EXPECT_EQ(decoded<StrokeEnd>("0A 01 61 0A 01 62")->strokeId, "b");
    EXPECT_EQ(encoded(StrokeEnd{"s1"}), "0A 02 73 31");
    EXPECT_EQ(encoded(StrokeCancel{"s1"}), encoded(StrokeEnd{"s1"}));
}

TEST(LiveWireMessages, StickerBytes) {
    EXPECT_EQ(decoded<StickerPlace>(""), StickerPlace{});
    StickerPlace withText;
    withText.text = PlacedText{};
    EXPECT_EQ(encoded(withText), "3A 00");
    EXPECT_EQ(decoded<StickerPlace>("3A 00"), withText);

    StickerPlace withFrame;
    withFrame.frame = ImageFrame{0, 0, 0, 0};
    EXPECT_EQ(encoded(withFrame), "42 05 0D 00 00 00 00");
    EXPECT_EQ(decoded<StickerPlace>("42 05 0D 00 00 00 00"), withFrame);

    EXPECT_EQ(decoded<ImageFrame>("20 07")->style, 7u);
    EXPECT_EQ(encoded(*decoded<ImageFrame>("20 07")), "20 07");

    // A nested record given twice keeps the last occurrence whole.
    const auto twice = decoded<StickerPlace>("1A 05 1D 00 00 80 3F 1A 05 0D 00 00 00 3F");
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->center, (Point{0.5f, 0, {}, {}}));

    EXPECT_EQ(decoded<StickerPlace>("40 00"), failure(ProtoError::wrongWireType(8)));
    EXPECT_EQ(decoded<StickerPlace>("20 00"), failure(ProtoError::wrongWireType(4)));
    EXPECT_EQ(decoded<StickerPlace>("4A 02 10 00"), failure(ProtoError::wrongWireType(2)));

    StickerPlace turned;
    turned.rotationDegrees = -0.0f;
    EXPECT_EQ(encoded(turned), "2D 00 00 00 80");
    turned.rotationDegrees = 0.0f;
    EXPECT_EQ(encoded(turned), "");

    const StickerPlace full{"k",
                            "i",
                            Point{},
                            0.25f,
                            0,
                            1,
                            PlacedText{"hi", 2, 0xFF000000, 0},
                            ImageFrame{{}, 0, 0, 1},
                            PlacedShape{6, 0xFF0000FF, 2, 0}};
    EXPECT_EQ(encoded(full), "0A 01 6B 12 01 69 1A 00 25 00 00 80 3E 35 00 00 80 3F "
                             "3A 10 0A 02 68 69 10 02 1D 00 00 00 FF 25 00 00 00 00 42 02 20 01 "
                             "4A 0C 08 06 15 FF 00 00 FF 1D 00 00 00 40");
    EXPECT_EQ(decoded<StickerPlace>(encoded(full)), full);

    const StickerImageChunk piece{"i", 0, 1, {1, 2, 3}};
    EXPECT_EQ(encoded(piece), "0A 01 69 18 01 22 03 01 02 03");
    EXPECT_EQ(decoded<StickerImageChunk>(encoded(piece)), piece);
    EXPECT_EQ(encoded(FillChunk{"i", 0, 1, {1, 2, 3}}), encoded(piece));
    EXPECT_EQ(encoded(StickerWithdraw{"s1"}), encoded(StrokeEnd{"s1"}));
}

TEST(LiveWireMessages, FillBytes) {
    FillBegin begin;
    begin.fillId = "f1";
    EXPECT_EQ(encoded(begin), "0A 02 66 31");
    begin.colorArgb = 0xFF000000;
    EXPECT_EQ(encoded(begin), "0A 02 66 31 2D 00 00 00 FF");

    const FillBegin full{"f", 3, 4, 1, 0xFF00FF00, 2, 300, std::vector<uint8_t>(31, 7), 1, "u", "d"};
    const auto bytes = encoded(full);
    EXPECT_EQ(bytes, "0A 01 66 10 03 18 04 20 01 2D 00 FF 00 FF 30 02 38 AC 02 42 1F " +
                         toHex(std::vector<uint8_t>(31, 7)) + " 48 01 52 01 75 5A 01 64");
    EXPECT_EQ(decoded<FillBegin>(bytes), full);

    EXPECT_EQ(decoded<FillBegin>("40 00"), failure(ProtoError::wrongWireType(8)));
    EXPECT_EQ(decoded<FillBegin>("28 00"), failure(ProtoError::wrongWireType(5)));
    EXPECT_EQ(decoded<FillBegin>("48 82 80 80 80 10")->chunkCount, 2u);
    EXPECT_EQ(decoded<FillBegin>("42 01 01 42 00")->sha256, std::vector<uint8_t>{});

    EXPECT_EQ(encoded(FillChunk{"f", 0, 2, {}}), "0A 01 66 18 02");
    EXPECT_EQ(encoded(FillChunk{"f", 1, 2, {9}}), "0A 01 66 10 01 18 02 22 01 09");
    EXPECT_EQ(encoded(FillWithdraw{"s1"}), encoded(StrokeEnd{"s1"}));
}

TEST(LiveWireMessages, StyleBytes) {
    const StyleEdit edit{"e1", "u1", "d1", "m9", 0xFF00FF00};
    EXPECT_EQ(encoded(edit), "0A 02 65 31 12 02 75 31 1A 02 64 31 22 02 6D 39 2D 00 FF 00 FF");
    EXPECT_EQ(decoded<StyleEdit>(encoded(edit)), edit);
    EXPECT_EQ(encoded(StyleWithdraw{"e1"}), "0A 02 65 31");

    EXPECT_EQ(encoded(StyleEdit{"e1", "u1", "d1", "m9", 0}),
              "0A 02 65 31 12 02 75 31 1A 02 64 31 22 02 6D 39");
    EXPECT_EQ(encoded(StyleEdit{"", "", "", "", 0x80FFFFFF}), "2D FF FF FF 80");
    EXPECT_EQ(decoded<StyleEdit>("2D 01 02 03"), failure(ProtoError::truncated()));
    EXPECT_EQ(decoded<StyleEdit>("28 00"), failure(ProtoError::wrongWireType(5)));
    EXPECT_EQ(decoded<StyleEdit>("0A 01 61 0A 01 62")->editId, "b");
    // A restyle read as a withdrawal keeps only its id.
    EXPECT_EQ(decoded<StyleWithdraw>(encoded(edit)), StyleWithdraw{"e1"});
}

TEST(LiveWireMessages, LinkBytes) {
    EXPECT_EQ(encoded(HeartbeatPing{1}), "08 01");
    EXPECT_EQ(encoded(HeartbeatPing{300}), "08 AC 02");
    EXPECT_EQ(encoded(HeartbeatPing{UINT64_MAX}), "08 FF FF FF FF FF FF FF FF FF 01");
    EXPECT_EQ(decoded<HeartbeatPing>("08 FF FF FF FF FF FF FF FF FF 01")->nonce, UINT64_MAX);
    EXPECT_EQ(decoded<HeartbeatPing>("09 01 00 00 00 00 00 00 00"), failure(ProtoError::wrongWireType(1)));
    const HeartbeatPing ping{42};
    EXPECT_EQ(decoded<HeartbeatPong>(encoded(ping)), HeartbeatPong{ping.nonce});

    EXPECT_EQ(encoded(LinkProbe{7, 3, true}), "08 07 10 03 18 01");
    EXPECT_EQ(encoded(LinkProbe{7, 0, false}), "08 07");
    EXPECT_EQ(decoded<LinkProbe>("10 85 80 80 80 10")->index, 5u);
    const auto echoed = decoded<LinkProbe>("18 02");
    EXPECT_TRUE(echoed->echo);
    EXPECT_EQ(encoded(*echoed), "18 01");

    EXPECT_EQ(encoded(SessionLeave{"bye"}), "0A 03 62 79 65");
    EXPECT_EQ(decoded<SessionLeave>("0A 02 C3 28")->reason, std::string(replacement) + "(");
}

TEST(LiveWireMessages, RoomBytes) {
    EXPECT_EQ(encoded(RoomJoin{"r7", 300}), "0A 02 72 37 10 AC 02");
    EXPECT_EQ(decoded<RoomJoin>(encoded(RoomJoin{"r7", UINT64_MAX}))->lastSequence, UINT64_MAX);
    EXPECT_EQ(encoded(RoomLeave{"r7", true}), "0A 02 72 37 10 01");
    EXPECT_EQ(encoded(RoomLeave{"r7", false}), "0A 02 72 37");
    EXPECT_EQ(encoded(*decoded<RoomLeave>("10 02")), "10 01");
    EXPECT_EQ(encoded(RoomClosed{"r7", "done"}), "0A 02 72 37 12 04 64 6F 6E 65");
    EXPECT_EQ(encoded(RoomInvite{"r7"}), "0A 02 72 37");

    const RoomCommitted committed{"r7", {"m1", ""}, {"c1"}};
    EXPECT_EQ(encoded(committed), "0A 02 72 37 12 02 6D 31 12 00 1A 02 63 31");
    EXPECT_EQ(decoded<RoomCommitted>(encoded(committed)), committed);
    const RoomCommitted repeated{"", {"a", "", "a"}, {}};
    EXPECT_EQ(decoded<RoomCommitted>(encoded(repeated))->markIds, repeated.markIds);
    EXPECT_EQ(decoded<RoomCommitted>("10 00"), failure(ProtoError::wrongWireType(2)));

    EXPECT_EQ(decoded<RoomJoin>("0A 01 61 0A 01 62")->roomId, "b");
    EXPECT_EQ(decoded<RoomJoin>("48 01 0A 01 61 7D 00 00 00 00 10 03"), (RoomJoin{"a", 3}));
    EXPECT_EQ(decoded<RoomInvite>("0A 01 FF")->roomId, replacement);
}

TEST(LiveWireMessages, CommentAndIdeaBytes) {
    const LiveComment comment{"c1", "hi", 999};
    EXPECT_EQ(encoded(comment), "0A 02 63 31 12 02 68 69 18 E7 07");
    EXPECT_EQ(decoded<LiveComment>(encoded(comment)), comment);
    EXPECT_EQ(encoded(LiveComment{"c1", "", 0}), "0A 02 63 31");
    EXPECT_EQ(decoded<LiveComment>("1A 00"), failure(ProtoError::wrongWireType(3)));
    EXPECT_EQ(decoded<LiveComment>("12 01 61 12 01 62")->body, "b");

    const LiveComment longBody{"", std::string(8192, 'x'), 0};
    EXPECT_EQ(encoded(longBody).substr(0, 8), "12 80 40");
    EXPECT_EQ(decoded<LiveComment>(encoded(longBody)), longBody);

    EXPECT_EQ(encoded(IdeaRoll{"friend", 4}), "0A 06 66 72 69 65 6E 64 10 04");
    EXPECT_EQ(encoded(IdeaRoll{"friend", 0}), "0A 06 66 72 69 65 6E 64");
    EXPECT_EQ(decoded<IdeaRoll>("10 80 80 80 80 10")->index, 0u);
}

} // namespace orvi::LiveWire
