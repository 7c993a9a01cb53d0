#include "OrviCore/Live/LiveProtocol.h"
#include "OrviCore/Live/StrokeCodec.h"
#include "tests/OrviCore/Live/LiveTesting.h"
#include "tests/Support/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvi;
using orvi::testing::infinity;
using orvi::testing::notANumber;

namespace {

std::vector<LiveWire::Point> wirePoints(size_t count) {
    std::vector<LiveWire::Point> points;
    for (size_t i = 0; i < count; ++i) {
        points.push_back({0.01f * static_cast<float>(i), 0.5f, std::nullopt, static_cast<uint32_t>(i)});
    }
    return points;
}

LiveWire::StrokeBegin wireBegin() {
    LiveWire::StrokeBegin begin;
    begin.strokeId = "s1";
    begin.tool = liveNumber(DrawingTool::pencil);
    begin.colorArgb = 0xFF112233;
    begin.width = 0.02f;
    begin.points = wirePoints(2);
    begin.brushVersion = 2;
    return begin;
}

// A glitter begin whose first sparkle has the stroke's colour without its half transparency.
LiveWire::StrokeBegin glitterBegin(std::vector<uint32_t> colors) {
    LiveWire::StrokeBegin begin = wireBegin();
    begin.tool = liveNumber(DrawingTool::glitter);
    begin.colorArgb = 0x80AABBCC;
    begin.brushVersion = 2;
    begin.glitterColorsArgb = std::move(colors);
    return begin;
}

std::optional<LiveStrokeOperation> decoded(const LiveWire::StrokeBegin& begin, uint32_t version = 5) {
    return StrokeCodec::decode(liveEnvelope(begin, version));
}

} // namespace

TEST(StrokeCodec, EveryCaseRoundTripsAndKeepsTheTemplate) {
    const BrushRecipe recipe = *BrushRecipe::make("soft", 3, "PENCIL", 2, {{"opacity", 0.5f}});
    const std::vector<LiveStrokeOperation> operations{
        LiveStrokeOperation::Begin{"s1",
                                   DrawingTool::pencil,
                                   0xFF112233,
                                   0.02f,
                                   {{0.1f, 0.2f, 0.5f, 7u}, {0.3f, 0.4f, std::nullopt, std::nullopt}},
                                   2,
                                   {},
                                   recipe},
        LiveStrokeOperation::Begin{"s2",
                                   DrawingTool::glitter,
                                   0xFFAABBCC,
                                   0.02f,
                                   {{0.1f, 0.2f, {}, {}}},
                                   2,
                                   {0xFFAABBCC, 0xFF000000},
                                   std::nullopt},
        LiveStrokeOperation::Points{"s1", {{0.5f, 0.5f, 1.0f, 9u}}},
        LiveStrokeOperation::End{"s1"},
        LiveStrokeOperation::Cancel{"s1"},
    };
    const LiveWire::Envelope into = liveTemplate();
    for (const LiveStrokeOperation& operation : operations) {
        const LiveWire::Envelope encoded = StrokeCodec::encode(operation, into);
        LiveWire::Envelope header = encoded;
        header.payload.reset();
        EXPECT_EQ(header, into);
        EXPECT_EQ(StrokeCodec::decode(encoded), operation);
        // The bytes decode to the same operation too.
        EXPECT_EQ(StrokeCodec::decode(*LiveProtocol::decode(LiveProtocol::encode(encoded))), operation);
    }
    EXPECT_EQ(operations[4].strokeId(), "s1");
    const LiveWire::Envelope withRecipe = StrokeCodec::encode(operations[0], into);
    const auto* begin = withRecipe.payloadAs<LiveWire::StrokeBegin>();
    ASSERT_NE(begin, nullptr);
    EXPECT_EQ(begin->brushRecipeJson, recipe.json());
    EXPECT_EQ(begin->tool, 5u);
}

TEST(StrokeCodec, PointRule) {
    LiveWire::StrokePoints batch{"s1", wirePoints(64)};
    EXPECT_TRUE(StrokeCodec::decode(liveEnvelope(batch)).has_value());
    batch.points = wirePoints(65);
    EXPECT_EQ(StrokeCodec::decode(liveEnvelope(batch)), std::nullopt);

    struct Case {
        LiveWire::Point point;
        bool accepted;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 1.0f, {}}, true},     {{0.5f, 0.5f, 0.0f, {}}, true},
        {{0.5f, 0.5f, {}, {}}, true},       {{-3.0f, 7.0f, {}, {}}, true},
        {{0.5f, 0.5f, 1.0001f, {}}, false}, {{0.5f, 0.5f, notANumber, {}}, false},
        {{0.5f, 0.5f, -0.1f, {}}, false},   {{notANumber, 0.5f, {}, {}}, false},
        {{0.5f, infinity, {}, {}}, false},
    };
    for (const Case& c : cases) {
        LiveWire::StrokeBegin begin = wireBegin();
        begin.points.push_back(c.point);
        EXPECT_EQ(decoded(begin).has_value(), c.accepted)
            << c.point.x << " " << c.point.pressure.value_or(-1);
        EXPECT_EQ(StrokeCodec::decode(liveEnvelope(LiveWire::StrokePoints{"s1", {c.point}})).has_value(),
                  c.accepted);
    }
}

TEST(StrokeCodec, BeginRefusals) {
    for (const float width : {0.0f, -0.1f, notANumber, infinity}) {
        LiveWire::StrokeBegin begin = wireBegin();
        begin.width = width;
        EXPECT_EQ(decoded(begin), std::nullopt) << width;
    }
    LiveWire::StrokeBegin unknownTool = wireBegin();
    unknownTool.tool = 15;
    EXPECT_EQ(decoded(unknownTool), std::nullopt);
    LiveWire::StrokeBegin noId = wireBegin();
    noId.strokeId = "";
    EXPECT_EQ(decoded(noId), std::nullopt);
    for (const auto& empty : {LiveWire::Envelope::OneOf_Payload(LiveWire::StrokePoints{"", wirePoints(1)}),
                              LiveWire::Envelope::OneOf_Payload(LiveWire::StrokeEnd{""}),
                              LiveWire::Envelope::OneOf_Payload(LiveWire::StrokeCancel{""}),
                              LiveWire::Envelope::OneOf_Payload(LiveWire::StickerWithdraw{"s1"})}) {
        EXPECT_EQ(StrokeCodec::decode(liveEnvelope(empty)), std::nullopt);
    }
    EXPECT_EQ(StrokeCodec::decode(liveTemplate()), std::nullopt);

    LiveWire::StrokeBegin firstVersion = wireBegin();
    firstVersion.brushVersion = 0;
    const auto decodedFirst = decoded(firstVersion);
    ASSERT_TRUE(decodedFirst.has_value());
    EXPECT_EQ(decodedFirst->as<LiveStrokeOperation::Begin>()->brushVersion, 1u);
}

TEST(StrokeCodec, GlitterColours) {
    EXPECT_TRUE(decoded(glitterBegin({0xFFAABBCC, 0xFF010203}), 4).has_value());
    EXPECT_EQ(decoded(glitterBegin({0xFFAABBCC, 0xFF010203}), 3), std::nullopt);
    const std::vector<uint32_t> refused[] = {
        {0xFFAABBCC},
        {0xFFAABBCC, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005},
        {0xFFAABBCC, 0xFF000001, 0xFF000001},
        {0xFFAABBCC, 0x7F000001},
        {0xFF000001, 0xFFAABBCC},
    };
    for (const auto& colors : refused) {
        EXPECT_EQ(decoded(glitterBegin(colors)), std::nullopt) << colors.size();
    }
    LiveWire::StrokeBegin otherTool = glitterBegin({0xFFAABBCC, 0xFF010203});
    otherTool.tool = liveNumber(DrawingTool::pen);
    EXPECT_EQ(decoded(otherTool), std::nullopt);
    LiveWire::StrokeBegin firstBrush = glitterBegin({0xFFAABBCC, 0xFF010203});
    firstBrush.brushVersion = 1;
    EXPECT_EQ(decoded(firstBrush), std::nullopt);
}

TEST(StrokeCodec, BrushRecipes) {
    LiveWire::StrokeBegin begin = wireBegin();
    begin.brushRecipeJson = BrushRecipe::make("soft", 3, "PENCIL", 2, {})->json();
    EXPECT_EQ(decoded(begin, 4), std::nullopt);
    const auto accepted = decoded(begin, 5);
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(accepted->as<LiveStrokeOperation::Begin>()->brushRecipe,
              BrushRecipe::make("soft", 3, "PENCIL", 2, {}));

    LiveWire::StrokeBegin otherVersion = begin;
    otherVersion.brushVersion = 1;
    EXPECT_EQ(decoded(otherVersion), std::nullopt);
    LiveWire::StrokeBegin otherTool = begin;
    otherTool.tool = liveNumber(DrawingTool::pen);
    EXPECT_EQ(decoded(otherTool), std::nullopt);
    LiveWire::StrokeBegin unreadable = begin;
    unreadable.brushRecipeJson = "{";
    EXPECT_EQ(decoded(unreadable), std::nullopt);
}
