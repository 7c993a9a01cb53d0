#include "OrviCore/Live/LiveProtocol.h"

#include <gtest/gtest.h>

namespace orvi::LiveWire {

namespace {

using Versions = std::vector<uint32_t>;

Envelope strokeBegin(std::vector<uint32_t> glitter, std::string recipe) {
    StrokeBegin begin;
    begin.strokeId = "s";
    begin.glitterColorsArgb = std::move(glitter);
    begin.brushRecipeJson = std::move(recipe);
    Envelope envelope;
    envelope.protocolVersion = LiveProtocol::version;
    envelope.payload = begin;
    return envelope;
}

} // namespace

TEST(LiveProtocol, Negotiation) {
    const Versions local(LiveProtocol::supportedVersions.begin(), LiveProtocol::supportedVersions.end());
    EXPECT_EQ(LiveProtocol::negotiatedVersion(Versions{3, 2}, local), 3u);
    EXPECT_EQ(LiveProtocol::negotiatedVersion(Versions{6, 5}, Versions{6, 5}), 5u);
    EXPECT_EQ(LiveProtocol::negotiatedVersion(Versions{5, 2}, Versions{2, 5}), 2u);
    EXPECT_EQ(LiveProtocol::negotiatedVersion(Versions{5}, Versions{}), std::nullopt);
    EXPECT_EQ(LiveProtocol::negotiatedVersion(Versions{1, 6}, local), std::nullopt);

    EXPECT_FALSE(LiveProtocol::negotiable(Versions{}));
    EXPECT_FALSE(LiveProtocol::negotiable(Versions{1, 6}));
    EXPECT_TRUE(LiveProtocol::negotiable(Versions{2}));
}

TEST(LiveProtocol, EncodingForAPeersVersion) {
    const Envelope glitter = strokeBegin({1, 2}, "");
    EXPECT_EQ(LiveProtocol::encodeForVersion(glitter, 3), std::nullopt);
    EXPECT_TRUE(LiveProtocol::encodeForVersion(glitter, 4).has_value());
    const Envelope recipe = strokeBegin({}, "{}");
    EXPECT_EQ(LiveProtocol::encodeForVersion(recipe, 4), std::nullopt);
    EXPECT_TRUE(LiveProtocol::encodeForVersion(recipe, 5).has_value());

    const Envelope empty;
    for (const uint32_t version : {1u, 6u}) {
        EXPECT_EQ(LiveProtocol::encodeForVersion(glitter, version), std::nullopt);
        EXPECT_EQ(LiveProtocol::encodeForVersion(empty, version), std::nullopt);
    }
    for (const uint32_t version : LiveProtocol::supportedVersions) {
        EXPECT_TRUE(LiveProtocol::encodeForVersion(empty, version).has_value());
    }

    const auto bytes = LiveProtocol::encodeForVersion(glitter, 4);
    Envelope expected = glitter;
    expected.protocolVersion = 4;
    EXPECT_EQ(LiveProtocol::decode(*bytes), expected);
    // encode leaves the version as it stands.
    EXPECT_EQ(LiveProtocol::decode(LiveProtocol::encode(glitter)), glitter);
}

TEST(LiveProtocol, DecodingLimits) {
    // An envelope of exactly the limit: one sticker piece whose data fills the rest.
    StickerImageChunk chunk;
    chunk.data.resize(LiveProtocol::maxMessageBytes - 9);
    Envelope envelope;
    envelope.payload = chunk;
    const auto bytes = LiveProtocol::encode(envelope);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(LiveProtocol::maxMessageBytes));
    EXPECT_EQ(LiveProtocol::decode(bytes), envelope);
    // One byte more is refused although it would decode.
    chunk.data.push_back(0);
    envelope.payload = chunk;
    const auto oversized = LiveProtocol::encode(envelope);
    ASSERT_EQ(oversized.size(), static_cast<size_t>(LiveProtocol::maxMessageBytes) + 1);
    EXPECT_EQ(LiveProtocol::decode(oversized), std::nullopt);

    envelope.payload.reset();
    envelope.protocolVersion = 9;
    EXPECT_EQ(LiveProtocol::decode(LiveProtocol::encode(envelope)), envelope);
    EXPECT_EQ(LiveProtocol::decode(std::vector<uint8_t>{0x00}), std::nullopt);
}

} // namespace orvi::LiveWire
