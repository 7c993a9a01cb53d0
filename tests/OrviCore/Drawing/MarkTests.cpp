#include "OrviCore/Drawing/Drawing.h"

#include "MarkFixtures.h"
#include "tests/Support/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvi;
using fixtures::fill;
using fixtures::idsOf;
using fixtures::restyle;
using fixtures::sticker;
using fixtures::stroke;
using orvi::testing::infinity;
using orvi::testing::notANumber;
using RevisionWire::FrameStyle;
using RevisionWire::TextFont;

TEST(CanvasValues, AspectRatiosAreNotReduced) {
    EXPECT_EQ(CanvasAspectRatio::make(0, 4), std::nullopt);
    EXPECT_EQ(CanvasAspectRatio::make(3, -1), std::nullopt);
    const auto sixEight = CanvasAspectRatio::make(6, 8);
    ASSERT_TRUE(sixEight);
    EXPECT_EQ(sixEight->width, 6);
    EXPECT_NE(*sixEight, CanvasAspectRatio::defaultRatio());
    EXPECT_EQ(CanvasAspectRatio::defaultRatio().ratio(), 0.75f);
}

TEST(CanvasValues, BackgroundAspectRatio) {
    EXPECT_EQ(CanvasPhoto::make("p", 0, 10, false), std::nullopt);
    ASSERT_TRUE(CanvasPhoto::make("", 10, 10, false)); // the id is not checked
    const auto photo = *CanvasPhoto::make("p", 4032, 3024, false);
    EXPECT_EQ(photo.aspectRatio(), (CanvasAspectRatio{4, 3}));
    EXPECT_EQ(CanvasPhoto::make("p", 1000, 1000, true)->aspectRatio(), (CanvasAspectRatio{1, 1}));

    EXPECT_EQ((Drawing{CanvasBackground::colour(0xFFFFFFFF), {}}).aspectRatio(),
              CanvasAspectRatio::defaultRatio());
    EXPECT_EQ((Drawing{CanvasBackground::blank(), {}}).aspectRatio(), CanvasAspectRatio::defaultRatio());
    EXPECT_EQ((Drawing{CanvasBackground::photo(photo), {}}).aspectRatio(), (CanvasAspectRatio{4, 3}));
    EXPECT_EQ(CanvasBackground::colour(5).colour(), 5u);
    EXPECT_NE(CanvasBackground::colour(5), CanvasBackground::blank());
}

TEST(NormalizedPointTest, ValidityAndCanvas) {
    const struct {
        NormalizedPoint point;
        bool valid;
        bool inside;
    } cases[] = {
        {{0.5f, 0.5f, 1.0f, {}}, true, true},        {{0.5f, 0.5f, 1.0001f, {}}, false, true},
        {{0.5f, 0.5f, notANumber, {}}, false, true}, {{0.5f, 0.5f, {}, {}}, true, true},
        {{1.5f, 0.5f, {}, {}}, true, false},         {{notANumber, 0.5f, {}, {}}, false, false},
        {{0.5f, infinity, {}, {}}, false, false},    {{0.5f, 0.5f, -0.1f, 7}, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.point.isValid(), c.valid) << c.point.x << "," << c.point.y;
        EXPECT_EQ(c.point.isInsideCanvas(), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST(NormalizedPointTest, EqualityAndHashByValue) {
    const NormalizedPoint positive{0.0f, 0.5f, 0.0f, 3};
    const NormalizedPoint negative{-0.0f, 0.5f, -0.0f, 3};
    EXPECT_EQ(positive, negative);
    EXPECT_EQ(std::hash<NormalizedPoint>{}(positive), std::hash<NormalizedPoint>{}(negative));
    const NormalizedPoint nowhere{notANumber, 0, {}, {}};
    EXPECT_NE(nowhere, nowhere);
    EXPECT_NE(positive, (NormalizedPoint{0.0f, 0.5f, {}, 3}));
}

TEST(StrokeTest, Rules) {
    EXPECT_TRUE(stroke("s", {}));
    EXPECT_FALSE(Stroke::make("s", "u", "d", DrawingTool::pen, 0xFF000000, 0, {}, 1, {}, {}));
    EXPECT_FALSE(Stroke::make("s", "u", "d", DrawingTool::pen, 0xFF000000, notANumber, {}, 1, {}, {}));
    EXPECT_FALSE(Stroke::make("s", "u", "d", DrawingTool::pen, 0xFF000000, 0.01f, {}, 0, {}, {}));
    EXPECT_FALSE(Stroke::make("s", "u", "d", DrawingTool::pen, 0xFF000000, 0.01f, {{0.1f, 0.1f, -0.1f, {}}},
                              1, {}, {}));
    const auto outside = stroke("s", {{1.5f, -2, {}, {}}});
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->points[0].x, 1.5f);
}

TEST(StrokeTest, BrushRecipeMustNameTheToolAndVersion) {
    const auto recipe = *BrushRecipe::make("soft.marker", 1, "MARKER", 1, {{"opacity", 0.5f}});
    EXPECT_TRUE(Stroke::make("s", "u", "d", DrawingTool::marker, 0xFF000000, 0.01f, {}, 1, {}, recipe));
    EXPECT_FALSE(Stroke::make("s", "u", "d", DrawingTool::pen, 0xFF000000, 0.01f, {}, 1, {}, recipe));
    EXPECT_FALSE(Stroke::make("s", "u", "d", DrawingTool::marker, 0xFF000000, 0.01f, {}, 2, {}, recipe));
}

TEST(StrokeTest, GlitterColours) {
    const struct {
        const char* what;
        DrawingTool tool;
        uint32_t version;
        std::vector<uint32_t> colors;
        bool valid;
    } cases[] = {
        {"two colours, stroke alpha ignored", DrawingTool::glitter, 2, {0xFFAABBCC, 0xFF112233}, true},
        {"five colours",
         DrawingTool::glitter,
         4,
         {0xFFAABBCC, 1 | 0xFF000000, 2 | 0xFF000000, 3 | 0xFF000000, 4 | 0xFF000000},
         true},
        {"empty for any tool", DrawingTool::pen, 1, {}, true},
        {"one colour", DrawingTool::glitter, 2, {0xFFAABBCC}, false},
        {"six colours",
         DrawingTool::glitter,
         2,
         {0xFFAABBCC, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005},
         false},
        {"repeated colour", DrawingTool::glitter, 2, {0xFFAABBCC, 0xFF112233, 0xFF112233}, false},
        {"translucent colour", DrawingTool::glitter, 2, {0xFFAABBCC, 0xFE112233}, false},
        {"first is not the stroke colour", DrawingTool::glitter, 2, {0xFF112233, 0xFFAABBCC}, false},
        {"version 1", DrawingTool::glitter, 1, {0xFFAABBCC, 0xFF112233}, false},
        {"another tool", DrawingTool::pen, 2, {0xFFAABBCC, 0xFF112233}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Stroke::validGlitterColors(c.tool, c.version, 0x80AABBCC, c.colors), c.valid) << c.what;
        EXPECT_EQ(
            Stroke::make("s", "u", "d", c.tool, 0x80AABBCC, 0.02f, {}, c.version, c.colors, {}).has_value(),
            c.valid)
            << c.what;
    }
}

TEST(StrokeTest, WithColorDropsGlitterKeepsRecipe) {
    const auto recipe = *BrushRecipe::make("sparkly", 1, "GLITTER", 2, {});
    const auto glitter = *Stroke::make("s", "u", "d", DrawingTool::glitter, 0xFFAABBCC, 0.02f, {}, 2,
                                       {0xFFAABBCC, 0xFF112233}, recipe);
    const Stroke recoloured = glitter.withColor(0xFF0000FF);
    EXPECT_EQ(recoloured.colorARGB, 0xFF0000FFu);
    EXPECT_TRUE(recoloured.glitterColors.empty());
    EXPECT_EQ(recoloured.brushRecipe, recipe);
    EXPECT_TRUE(glitter.isRestylable());
    EXPECT_FALSE(stroke("e", {}, DrawingTool::eraser)->isRestylable());
    EXPECT_FALSE(stroke("f", {}, DrawingTool::fill)->isRestylable());
}

TEST(StickerTest, Rules) {
    const NormalizedPoint centre{0.5f, 0.5f, 0.7f, 12};
    const auto plain = Sticker::make("k", "u", "d", "img", centre, 0.4f, 0, 1, {}, {}, {});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->center, (NormalizedPoint{0.5f, 0.5f, {}, {}}));
    EXPECT_FALSE(Sticker::make("k", "u", "d", "img", centre, 0.4f, 0, 0, {}, {}, {}));
    EXPECT_FALSE(Sticker::make("k", "u", "d", "img", centre, 0.4f, infinity, 1, {}, {}, {}));
    EXPECT_FALSE(Sticker::make("k", "u", "d", "img", centre, -0.4f, 0, 1, {}, {}, {}));
    EXPECT_FALSE(Sticker::make("k", "u", "d", "img", {notANumber, 0.5f, {}, {}}, 0.4f, 0, 1, {}, {}, {}));
    ASSERT_TRUE(
        Sticker::make("k", "u", "d", "img", centre, 3.0f, 0, 1, {}, {}, {})); // width not limited here

    const ImageFrame frame(0xFF000000, 0.1f, 0, FrameStyle::polaroid);
    const WrittenText words("hi", TextFont::unspecified, 0xFF000000, std::nullopt);
    const auto text = Sticker::make("k", "u", "d", "img", centre, 0.4f, 0, 1, words, frame, {});
    EXPECT_EQ(text->text, words);
    EXPECT_EQ(text->text->font, TextFont::classic);
    EXPECT_EQ(text->frame, std::nullopt);
    const auto picture = Sticker::make("k", "u", "d", "img", centre, 0.4f, 0, 1, {}, frame, {});
    EXPECT_EQ(picture->frame, frame);
    EXPECT_TRUE(picture->hasImage());
    EXPECT_FALSE(text->hasImage());
}

TEST(StickerTest, CanvasFillAndHeight) {
    const auto full = Sticker::make("k", "u", "d", "img", {0.5f, 0.5f, {}, {}}, 1, 0, 0.75f, {}, {}, {});
    EXPECT_TRUE(full->isCanvasFill());
    EXPECT_FALSE(full->transformed(1, 1).isCanvasFill());
    EXPECT_FLOAT_EQ(full->heightFraction(CanvasAspectRatio::defaultRatio()), 1.0f);
}

TEST(ImageFrameTest, ClampsAndFactory) {
    const ImageFrame wild(0xFF000000, notANumber, infinity, FrameStyle::plain);
    EXPECT_EQ(wild.width, 0);
    EXPECT_EQ(wild.corner, 0);
    EXPECT_EQ(ImageFrame::of(std::nullopt, 0.1f, 0, 1), std::nullopt);
    const auto clamped = ImageFrame::of(0xFF000000, 0.5f, 2, 9);
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->width, 0.25f);
    EXPECT_EQ(clamped->corner, 1.0f);
    EXPECT_EQ(clamped->style, FrameStyle::plain);
    EXPECT_TRUE(ImageFrame::of(std::nullopt, 0, 0.2f, 0)); // rounding alone shows

    const ImageFrame polaroid(0xFFFFFFFF, 0.1f, 0, FrameStyle::polaroid);
    EXPECT_EQ(polaroid.bottomReach(), 3.5f);
    EXPECT_EQ(ImageFrame(std::nullopt, 0.1f, 0, FrameStyle::polaroid).bottomReach(), 1.0f);
    const ImageFrame bare = polaroid.replacing(std::optional<uint32_t>{}, 0.9f, {}, {});
    EXPECT_EQ(bare.argb, std::nullopt);
    EXPECT_EQ(bare.width, 0.25f);
    EXPECT_FALSE(bare.hasBorder());
    EXPECT_FALSE(bare.isVisible());
}

TEST(PlacedShapeTest, ClampsAndFactory) {
    EXPECT_EQ(PlacedShape::make(ShapeKind::ellipse, 0, 0.5f, 0)->strokeWidth, 0.3f);
    EXPECT_FALSE(PlacedShape::make(ShapeKind::ellipse, 0, 0, 0));
    EXPECT_FALSE(PlacedShape::make(ShapeKind::ellipse, 0, notANumber, 0));
    EXPECT_EQ(PlacedShape::make(ShapeKind::ellipse, 0, 0.1f, notANumber)->corner, 0);
    EXPECT_EQ(PlacedShape::make(ShapeKind::ellipse, 0, 0.1f, 3)->corner, 1);
    EXPECT_FALSE(PlacedShape::of(0, 0, 0.1f, 0));
    EXPECT_FALSE(PlacedShape::of(7, 0, 0.1f, 0));
    EXPECT_EQ(PlacedShape::of(6, 0, 0.1f, 0)->kind, ShapeKind::line);

    const PlacedShape shape = *PlacedShape::make(ShapeKind::rectangle, 1, 0.1f, 0.2f);
    const PlacedShape thick = shape.replacing(ShapeKind::hexagon, {}, 0.9f, -1);
    EXPECT_EQ(thick, (PlacedShape{ShapeKind::hexagon, 1, 0.3f, 0}));
    EXPECT_EQ(shape.replacing({}, {}, notANumber, {}).strokeWidth, 0.1f);
    EXPECT_EQ(shape.replacing({}, {}, 0, {}).strokeWidth, 0.1f);
}

TEST(FillTest, Rules) {
    EXPECT_TRUE(Fill::make("f", "u", "d", 3, 3, 1, 0, {0, 0}));
    EXPECT_FALSE(Fill::make("f", "u", "d", 3, 3, 1, 0, {0}));
    EXPECT_FALSE(Fill::make("f", "u", "d", 3, 3, 1, 0, {0, 0, 0}));
    EXPECT_FALSE(Fill::make("f", "u", "d", 1537, 1, 1, 0, std::vector<uint8_t>(193)));
    EXPECT_FALSE(Fill::make("f", "u", "d", 0, 1, 1, 0, {}));
    EXPECT_FALSE(Fill::make("f", "u", "d", 3, 3, 3, 0, {0, 0}));
    EXPECT_FALSE(Fill::make("f", "u", "d", 3, 3, 0, 0, {0, 0}));
    EXPECT_TRUE(
        Fill::make("f", "u", "d", 1536, 1536, 2, 0, std::vector<uint8_t>(Fill::maxCells / 8))->paintsOver());
}

TEST(FillTest, PackedLayout) {
    EXPECT_EQ(Fill::packed(std::vector<bool>{}), std::vector<uint8_t>{});
    EXPECT_EQ(Fill::packed({true, false, false, false, false, false, false, true, true}),
              (std::vector<uint8_t>{0x81, 0x80}));
    // Byte masks: any non-zero byte is painted, the last partial byte is filled from its top bit.
    const std::vector<uint8_t> cells{1, 0, 2, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 7, 1, 0};
    EXPECT_EQ(Fill::packed(std::span<const uint8_t>(cells)), (std::vector<uint8_t>{0xA1, 0x00, 0xC0}));
    const Fill recoloured = fill("f", 3, 3, {true})->withColor(0xFF00FF00);
    EXPECT_EQ(recoloured.colorARGB, 0xFF00FF00u);
    EXPECT_EQ(recoloured.packedMask, (std::vector<uint8_t>{0x80, 0}));
}

TEST(StyleEditTest, IdsMustBePresent) {
    EXPECT_TRUE(StyleEdit::make("e", "u", "d", "t", 1));
    EXPECT_FALSE(StyleEdit::make("e", "u", "d", "", 1));
    EXPECT_FALSE(StyleEdit::make("", "u", "d", "t", 1));
}

TEST(MarkTest, IdsKindsAndLists) {
    const std::vector<Mark> marks{Mark::ink(*stroke("s1", {})), Mark::image(*sticker("k1")),
                                  Mark::fill(*fill("f1", 2, 2, {})), Mark::restyle(*restyle("r1", "s1", 5)),
                                  Mark::ink(*stroke("s2", {}))};
    EXPECT_EQ(marks[1].id(), "k1");
    EXPECT_EQ(marks[3].id(), "r1");
    EXPECT_EQ(marks[2].kind(), EditKind::fill);
    EXPECT_EQ(order(marks), (std::vector<EditKind>{EditKind::stroke, EditKind::sticker, EditKind::fill,
                                                   EditKind::style, EditKind::stroke}));
    EXPECT_EQ(strokes(marks).size(), 2u);
    EXPECT_EQ(strokes(marks)[1].strokeID, "s2");
    EXPECT_EQ(stickers(marks).size(), 1u);
    EXPECT_EQ(fills(marks).size(), 1u);
    EXPECT_EQ(styles(marks)[0].targetID, "s1");
    EXPECT_EQ(Mark::sequence(strokes(marks), stickers(marks), fills(marks), styles(marks), order(marks)),
              marks);
    EXPECT_EQ(marks[0].image(), nullptr);
}

TEST(MarkTest, SequenceFallsBackWhenTheOrderDisagrees) {
    const std::vector<Stroke> twoStrokes{*stroke("s1", {}), *stroke("s2", {})};
    const std::vector<Fill> oneFill{*fill("f1", 1, 1, {})};
    using Ids = std::vector<std::string>;
    EXPECT_EQ(idsOf(Mark::sequence(twoStrokes, {}, oneFill, {},
                                   {EditKind::stroke, EditKind::fill, EditKind::stroke})),
              (Ids{"s1", "f1", "s2"}));
    EXPECT_EQ(idsOf(Mark::sequence(twoStrokes, {*sticker("k1")}, oneFill, {*restyle("r1", "s1", 1)},
                                   {EditKind::stroke, EditKind::stroke})),
              (Ids{"k1", "f1", "s1", "s2", "r1"}));
    EXPECT_EQ(idsOf(Mark::sequence(twoStrokes, {}, oneFill, {}, {})), (Ids{"f1", "s1", "s2"}));
    EXPECT_TRUE(Mark::sequence({}, {}, {}, {}, {}).empty());
}
