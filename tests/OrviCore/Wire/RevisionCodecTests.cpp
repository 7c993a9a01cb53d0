#include "OrviCore/Wire/ProtoMessage.h"
#include "OrviCore/Wire/RevisionCodec.h"
#include "tests/OrviCore/Wire/DrawingSamples.h"
#include "tests/OrviCore/Wire/Hex.h"

#include <gtest/gtest.h>

using namespace orvi;
namespace wire = orvi::RevisionWire;
using RevisionPayload::Refusal;
using wire::FillOperation;
using wire::ImageOperation;
using wire::Operation;
using wire::Point;
using wire::RevisionDelta;
using wire::ShapeOperation;
using wire::StrokeOperation;
using wire::StyleOperation;
using wire::TextOperation;

namespace {

constexpr CanvasAspectRatio square{1, 1};
// A canvas whose fill grid is 1 × 1536, so fills stay small.
constexpr CanvasAspectRatio sliver{1, 1536};

RevisionDelta deltaOf(const std::vector<Mark>& marks, CanvasAspectRatio canvas = square) {
    return *fromSerializedBytes<RevisionDelta>(RevisionCodec::encode(canvas, marks));
}

std::expected<DecodedRevision, Refusal> decodeDelta(uint32_t version, std::vector<Operation> operations,
                                                    std::vector<std::string> recipes = {},
                                                    wire::CanvasAspectRatio canvas = {1, 1}) {
    return RevisionCodec::decode(
        RevisionPayload::encode(canvas, std::move(operations), version, std::move(recipes)));
}

StrokeOperation wireStroke(std::string id) {
    return {std::move(id), "u", "d", 2, 0xFF000000, 0.01f, {Point{0.5f, 0.5f, {}, {}}}, 1, {}, 0};
}

ShapeOperation wireShape() {
    return {"h", "u", "d", 1, 0xFF00FF00, 0.05f, 0.2f, Point{0.5f, 0.5f, {}, {}}, 0.2f, 0, 1};
}

FillOperation wireFill(uint32_t width, uint32_t height, std::vector<uint8_t> mask, uint32_t algorithm = 1) {
    return {"f", "u", "d", width, height, algorithm, 0xFF0000FF, FillOperation::PackedMask{std::move(mask)}};
}

} // namespace

TEST(RevisionCodec, FormatVersions) {
    using namespace samples;
    EXPECT_EQ(RevisionCodec::formatVersion({}), 1u);
    EXPECT_EQ(RevisionCodec::formatVersion({Mark::image(text("t"))}), 1u);
    EXPECT_EQ(RevisionCodec::formatVersion({Mark::ink(stroke("e", DrawingTool::eraser))}), 1u);
    EXPECT_EQ(RevisionCodec::formatVersion({Mark::image(picture("p"))}), 8u);
    EXPECT_EQ(RevisionCodec::formatVersion({Mark::fill(fill("f", sliver))}), 2u);
    EXPECT_EQ(RevisionCodec::formatVersion({Mark::fill(fill("f", sliver)), Mark::restyle(restyle("e", "f"))}),
              3u);
    EXPECT_EQ(RevisionCodec::formatVersion({Mark::fill(fill("f", sliver, false, Fill::paintOver))}), 4u);
    EXPECT_EQ(RevisionCodec::formatVersion({Mark::image(shape("h"))}), 5u);
    const std::vector<uint32_t> glitter{0xFF112233, 0xFFFFFFFF};
    EXPECT_EQ(RevisionCodec::formatVersion({Mark::ink(stroke("g", DrawingTool::glitter, 2, 2, {}, glitter))}),
              6u);
    EXPECT_EQ(RevisionCodec::formatVersion({Mark::ink(stroke(
                  "g", DrawingTool::glitter, 2, 2, recipe("sparkle", DrawingTool::glitter, 2), glitter))}),
              7u);
}

TEST(RevisionCodec, RoundTripsEveryKind) {
    for (uint32_t seed = 0; seed < 10; ++seed) {
        const auto marks = samples::everyKind(sliver, seed);
        const auto decoded = RevisionCodec::decode(RevisionCodec::encode(sliver, marks));
        ASSERT_TRUE(decoded.has_value()) << decoded.error().description();
        EXPECT_EQ(decoded->aspectRatio, sliver);
        EXPECT_EQ(decoded->marks, samples::asReceived(marks));
    }
}

TEST(RevisionCodec, PicturesAreNumberedParts) {
    using namespace samples;
    const std::vector<Mark> marks{Mark::image(picture("a")), Mark::image(text("t")),
                                  Mark::image(picture("b")), Mark::image(picture("c"))};
    const RevisionDelta delta = deltaOf(marks);
    ASSERT_EQ(delta.operations.size(), 4u);
    std::vector<uint32_t> parts;
    for (const auto& operation : delta.operations) {
        if (const auto* image = std::get_if<ImageOperation>(&*operation.operation)) {
            parts.push_back(image->partIndex);
        }
    }
    EXPECT_EQ(parts, (std::vector<uint32_t>{0, 1, 2}));
    const auto decoded = RevisionCodec::decode(RevisionCodec::encode(square, marks));
    EXPECT_EQ(decoded->marks[0].image()->imageID, "sticker-0");
    EXPECT_EQ(decoded->marks[1].image()->imageID, "");
    EXPECT_EQ(decoded->marks[3].image()->imageID, "sticker-2");
    EXPECT_EQ(RevisionCodec::stickerImageID(42), "sticker-42");
}

TEST(RevisionCodec, RecipesAreListedOnce) {
    using namespace samples;
    const auto soft = recipe("soft", DrawingTool::pencil);
    const auto hard = recipe("hard", DrawingTool::pencil);
    const RevisionDelta delta = deltaOf({Mark::ink(stroke("a", DrawingTool::pencil, 2, 1, soft)),
                                         Mark::ink(stroke("b", DrawingTool::pencil, 2, 1, soft)),
                                         Mark::ink(stroke("c", DrawingTool::pencil, 2, 1, hard))});
    EXPECT_EQ(delta.formatVersion, 7u);
    EXPECT_EQ(delta.brushRecipesJson, (std::vector<std::string>{soft.json(), hard.json()}));
    std::vector<uint32_t> indexes;
    for (const auto& operation : delta.operations) {
        indexes.push_back(std::get<StrokeOperation>(*operation.operation).brushRecipeIndex);
    }
    EXPECT_EQ(indexes, (std::vector<uint32_t>{1, 1, 2}));
}

TEST(RevisionCodec, WhatTheEncoderLeavesOutOrChooses) {
    using namespace samples;
    const RevisionDelta erasers =
        deltaOf({Mark::ink(stroke("e1", DrawingTool::eraser)), Mark::ink(stroke("e2", DrawingTool::eraser))});
    EXPECT_EQ(erasers, (RevisionDelta{1, wire::CanvasAspectRatio{1, 1}, {}, {}}));

    Sticker both = shape("h");
    both.text = WrittenText("words", wire::TextFont::classic, 0xFF000000, std::nullopt);
    const RevisionDelta shaped = deltaOf({Mark::image(both)});
    EXPECT_TRUE(std::holds_alternative<ShapeOperation>(*shaped.operations[0].operation));
    const auto decoded = RevisionCodec::decode(RevisionCodec::encode(square, {Mark::image(both)}));
    EXPECT_FALSE(decoded->marks[0].image()->text.has_value());
    EXPECT_TRUE(decoded->marks[0].image()->shape.has_value());

    const auto geometryOf = [](const Fill& fill) {
        return std::get<FillOperation>(*deltaOf({Mark::fill(fill)}, sliver).operations[0].operation).geometry;
    };
    EXPECT_TRUE(std::holds_alternative<FillOperation::ContourDeltas>(*geometryOf(fill("block", sliver))));
    const Fill noisy = fill("noise", sliver, true);
    EXPECT_EQ(geometryOf(noisy), FillOperation::OneOf_Geometry(FillOperation::PackedMask{noisy.packedMask}));
}

TEST(RevisionCodec, VersionGates) {
    EXPECT_EQ(decodeDelta(4, {{wireShape()}}), std::unexpected(Refusal::unknownOperation()));
    EXPECT_TRUE(decodeDelta(5, {{wireShape()}}).has_value());
    const StyleOperation style{"e", "u", "d", "s", 0xFF000000};
    EXPECT_EQ(decodeDelta(2, {{style}}), std::unexpected(Refusal::unknownOperation()));
    EXPECT_EQ(decodeDelta(3, {{style}})->marks.size(), 1u);

    StrokeOperation glitter = wireStroke("g");
    glitter.tool = 14;
    glitter.brushVersion = 2;
    glitter.colorArgb = 0xFF112233;
    glitter.glitterColorsArgb = {0xFF112233, 0xFF445566};
    EXPECT_EQ(decodeDelta(5, {{glitter}}), std::unexpected(Refusal::unknownOperation()));
    EXPECT_EQ(decodeDelta(6, {{glitter}})->marks.size(), 1u);

    const std::vector<uint8_t> paintOverMask(192, 0xFF);
    EXPECT_EQ(decodeDelta(3, {{wireFill(1, 1536, paintOverMask, 2)}}, {}, {1, 1536}),
              std::unexpected(Refusal::invalidFill()));
    EXPECT_EQ(decodeDelta(4, {{wireFill(1, 1536, paintOverMask, 2)}}, {}, {1, 1536})->marks.size(), 1u);

    const std::string recipe = samples::recipe("r").json();
    StrokeOperation withRecipe = wireStroke("r");
    withRecipe.brushRecipeIndex = 1;
    EXPECT_EQ(decodeDelta(6, {{withRecipe}}, {recipe}), std::unexpected(Refusal::unknownOperation()));
    EXPECT_EQ(decodeDelta(7, {{withRecipe}}, {recipe})->marks[0].ink()->brushRecipe, samples::recipe("r"));

    // An operation without a case is skipped at version 1 and refused from version 2.
    EXPECT_EQ(decodeDelta(1, {{}, {wireStroke("s")}})->marks.size(), 1u);
    EXPECT_EQ(decodeDelta(2, {{}, {wireStroke("s")}}), std::unexpected(Refusal::unknownOperation()));
}

TEST(RevisionCodec, RecipeRefusals) {
    const std::string recipe = samples::recipe("r").json();
    StrokeOperation stroke = wireStroke("s");
    EXPECT_TRUE(decodeDelta(7, {}).has_value());
    EXPECT_EQ(decodeDelta(7, {{stroke}}, {recipe, recipe}), std::unexpected(Refusal::unknownOperation()));
    EXPECT_EQ(decodeDelta(7, {{stroke}}, {"{}"}), std::unexpected(Refusal::unknownOperation()));
    EXPECT_EQ(decodeDelta(7, {{stroke}}, {std::string(4097, ' ')}),
              std::unexpected(Refusal::unknownOperation()));
    stroke.brushRecipeIndex = 2;
    EXPECT_EQ(decodeDelta(7, {{stroke}}, {recipe}), std::unexpected(Refusal::unknownOperation()));
    stroke.brushRecipeIndex = 1;
    stroke.tool = 5; // a pencil stroke naming a pen recipe
    EXPECT_EQ(decodeDelta(7, {{stroke}}, {recipe}), std::unexpected(Refusal::unknownOperation()));
    stroke.tool = 2;
    stroke.brushVersion = 3; // the recipe was made for version 1
    EXPECT_EQ(decodeDelta(7, {{stroke}}, {recipe}), std::unexpected(Refusal::unknownOperation()));
}

TEST(RevisionCodec, DamagedStrokesPicturesAndTextsAreDropped) {
    StrokeOperation zeroWidth = wireStroke("bad");
    zeroWidth.width = 0;
    StrokeOperation badPressure = wireStroke("bad-2");
    badPressure.points[0].pressure = 2.0f;
    const ImageOperation noCentre{"p", "u", "d", 0, std::nullopt, 0.4f, 0, 1, std::nullopt};
    const ImageOperation flat{"p", "u", "d", 0, Point{}, 0.4f, 0, 0, std::nullopt};
    const TextOperation empty{"t", "u", "d", "", 1, 0, std::nullopt, Point{}, 0.3f, 0, 2};
    const auto decoded =
        decodeDelta(8, {{zeroWidth}, {wireStroke("good")}, {badPressure}, {noCentre}, {flat}, {empty}});
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->marks.size(), 1u);
    EXPECT_EQ(decoded->marks[0].ink()->strokeID, "good");

    StrokeOperation badGlitter = wireStroke("g");
    badGlitter.glitterColorsArgb = {0xFF000000, 0xFF111111};
    EXPECT_EQ(decodeDelta(8, {{badGlitter}}), std::unexpected(Refusal::unknownOperation()));
}

TEST(RevisionCodec, StickerFallbacks) {
    const TextOperation text{"t",  "u", "d", "hi", 0, 0xFF000000, std::nullopt, Point{0.5f, 0.5f, 0.3f, 7u},
                             0.3f, 0,   2};
    const auto decodedText = decodeDelta(1, {{text}});
    EXPECT_EQ(decodedText->marks[0].image()->text->font, wire::TextFont::classic);
    EXPECT_EQ(decodedText->marks[0].image()->center, (NormalizedPoint{0.5f, 0.5f, {}, {}}));
    const ImageOperation framed{
        "p", "u", "d", 3, Point{0.5f, 0.5f, {}, {}}, 0.4f, 0, 1, wire::ImageFrame{0xFFFFFFFFu, 0.1f, 0, 9}};
    const auto decodedImage = decodeDelta(8, {{framed}});
    EXPECT_EQ(decodedImage->marks[0].image()->frame->style, wire::FrameStyle::plain);
    EXPECT_EQ(decodedImage->marks[0].image()->imageID, "sticker-3");
}

TEST(RevisionCodec, ShapeRefusals) {
    const auto refused = [](auto change) {
        ShapeOperation shape = wireShape();
        change(shape);
        return decodeDelta(8, {{shape}}) == std::unexpected(Refusal::unknownOperation());
    };
    EXPECT_TRUE(refused([](ShapeOperation& s) { s.center.reset(); }));
    EXPECT_TRUE(refused([](ShapeOperation& s) { s.kind = 0; }));
    EXPECT_TRUE(refused([](ShapeOperation& s) { s.kind = 7; }));
    EXPECT_TRUE(refused([](ShapeOperation& s) { s.strokeWidth = 0; }));
    EXPECT_TRUE(refused([](ShapeOperation& s) { s.aspectRatio = -1; }));
    EXPECT_TRUE(refused([](ShapeOperation& s) { s.width = std::numeric_limits<float>::infinity(); }));
    EXPECT_TRUE(
        refused([](ShapeOperation& s) { s.rotationDegrees = std::numeric_limits<float>::quiet_NaN(); }));
    EXPECT_TRUE(refused([](ShapeOperation& s) { s.center->y = std::numeric_limits<float>::infinity(); }));
    EXPECT_FALSE(refused([](ShapeOperation&) {}));
    ShapeOperation thick = wireShape();
    thick.strokeWidth = 5;
    thick.corner = 3;
    const auto shape = decodeDelta(8, {{thick}})->marks[0].image()->shape;
    EXPECT_EQ(shape->strokeWidth, PlacedShape::maxStroke);
    EXPECT_EQ(shape->corner, 1.0f);
}

TEST(RevisionCodec, FillRefusals) {
    const auto fillRefused = [](FillOperation fill, wire::CanvasAspectRatio canvas = {1, 1536}) {
        return decodeDelta(8, {{std::move(fill)}}, {}, canvas) == std::unexpected(Refusal::invalidFill());
    };
    const std::vector<uint8_t> full(192, 0xFF);
    EXPECT_FALSE(fillRefused(wireFill(1, 1536, full)));
    EXPECT_TRUE(fillRefused(wireFill(3, 3, hex("FF 80")), {1, 1})); // the grid must be 1536 × 1536
    EXPECT_TRUE(fillRefused(wireFill(1, 1536, std::vector<uint8_t>(192, 0))));
    EXPECT_TRUE(fillRefused(wireFill(1, 1536, std::vector<uint8_t>(191, 0xFF))));
    EXPECT_TRUE(fillRefused(wireFill(1, 1536, full, 3)));
    EXPECT_TRUE(fillRefused(wireFill(1, 1536, full, 0)));
    FillOperation noGeometry = wireFill(1, 1536, full);
    noGeometry.geometry.reset();
    EXPECT_TRUE(fillRefused(noGeometry));
    FillOperation badContours = wireFill(1, 1536, full);
    badContours.geometry = FillOperation::ContourDeltas{hex("01 04 00 00 00 02 00")};
    EXPECT_TRUE(fillRefused(badContours));
    FillOperation contours = wireFill(1, 1536, full);
    contours.geometry = FillOperation::ContourDeltas{hex("01 04 00 00 00 02 00 00 80 18 01 00")};
    EXPECT_FALSE(fillRefused(contours));
}

TEST(RevisionCodec, Refusals) {
    EXPECT_EQ(RevisionCodec::decode({}), std::unexpected(Refusal::unsupportedVersion(0)));
    EXPECT_EQ(RevisionCodec::decode(hex("08 01 12 04 08 03")),
              std::unexpected(Refusal::unreadable(ProtoError::truncated())));
    EXPECT_EQ(decodeDelta(8, {}, {}, {0, 4}), std::unexpected(Refusal::missingCanvas()));
    const auto empty = decodeDelta(8, {}, {}, {3, 4});
    EXPECT_EQ(empty, (DecodedRevision{CanvasAspectRatio{3, 4}, {}}));
}
