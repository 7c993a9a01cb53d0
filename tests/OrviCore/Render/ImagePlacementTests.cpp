#include "OrviCore/Render/ImagePlacement.h"

#include "OrviCore/Drawing/Sticker.h"
#include "tests/OrviCore/Render/RenderTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <vector>

using namespace orvi;
using namespace orvi::testing;
using RevisionWire::FrameStyle;

namespace {

constexpr uint32_t red = 0xFFFF0000u;
constexpr uint32_t blue = 0xFF0000FFu;

PixelSurface solid(int width, int height, uint32_t argb) {
    PixelSurface surface = *PixelSurface::make(width, height);
    DrawingContext context(surface);
    context.setFillColour(RGBA::fromARGB(argb));
    context.fillRect({0, 0, double(width), double(height)});
    return surface;
}

// Red over the top half, blue below: shows which way up it landed.
PixelSurface topRed(int side) {
    PixelSurface surface = solid(side, side, blue);
    DrawingContext context(surface);
    context.setFillColour(RGBA::fromARGB(red));
    context.fillRect({0, 0, double(side), side / 2.0});
    return surface;
}

bool blank(const PixelSurface& surface) {
    return std::ranges::all_of(surface.bytes(), [](uint8_t byte) { return byte == 0; });
}

} // namespace

TEST(ImagePlacementTest, PaintsUprightAtThePlaceSizeAndTurn) {
    const PixelSurface picture = topRed(10);
    PixelSurface surface = *PixelSurface::make(200, 200);
    DrawingContext context(surface);
    ImagePlacement::paint(context, picture, pictureSticker(0.5f, 1), 200, 200, true);
    EXPECT_TRUE(near(surface.pixel(100, 60), red, 2));
    EXPECT_TRUE(near(surface.pixel(100, 140), blue, 2));
    EXPECT_EQ(surface.pixel(45, 100), 0u);
    EXPECT_EQ(surface.pixel(155, 100), 0u);
    writeForViewing(surface, "picture-upright");

    // A quarter turn clockwise on screen brings the top to the right.
    PixelSurface turned = *PixelSurface::make(200, 200);
    DrawingContext turnedContext(turned);
    ImagePlacement::paint(turnedContext, picture, pictureSticker(0.5f, 1, 90), 200, 200, true);
    EXPECT_TRUE(near(turned.pixel(140, 100), red, 2));
    EXPECT_TRUE(near(turned.pixel(60, 100), blue, 2));
    EXPECT_EQ(turnedContext.interpolation(), Interpolation::medium); // restored with the rest
}

TEST(ImagePlacementTest, NothingForAnEmptyOrEndlessSizeAndTheFrameOnlyWhenFramed) {
    const PixelSurface picture = solid(4, 4, blue);
    PixelSurface surface = *PixelSurface::make(100, 100);
    DrawingContext context(surface);
    ImagePlacement::paint(context, picture, pictureSticker(0, 1), 100, 100, true);
    ImagePlacement::paint(context, picture, pictureSticker(0.5f, 0), 100, 100, true);
    Sticker lost = pictureSticker(0.5f, 1);
    lost.center.x = std::numeric_limits<float>::infinity();
    ImagePlacement::paint(context, picture, lost, 100, 100, true);
    ImagePlacement::paintFramed(context, picture, {0, 0, std::numeric_limits<double>::quiet_NaN(), 10},
                                std::nullopt);
    EXPECT_TRUE(blank(surface));

    Sticker framed = pictureSticker(0.5f, 1);
    framed.frame = ImageFrame(red, 0.1f, 0, FrameStyle::plain);
    ImagePlacement::paint(context, picture, framed, 100, 100, false);
    EXPECT_EQ(surface.pixel(23, 50), 0u);
    ImagePlacement::paint(context, picture, framed, 100, 100, true);
    EXPECT_EQ(surface.pixel(23, 50), red);
    // The context still draws: a bad size left it usable.
    EXPECT_EQ(surface.pixel(50, 50), blue);
}

// A 200 × 100 blue picture at (50, 50) on a 300 × 220 surface, framed in red.
struct FrameCase {
    const char* name;
    ImageFrame frame;
    std::vector<std::pair<std::pair<int, int>, uint32_t>> pixels;
};

TEST(ImagePlacementTest, FramesDrawCornersAndBorderOfEveryStyle) {
    const std::vector<FrameCase> cases{
        {"plain ring 5 wide, square",
         ImageFrame(red, 0.05f, 0, FrameStyle::plain),
         {{{47, 100}, red}, {{44, 100}, 0}, {{53, 100}, blue}, {{46, 46}, red}, {{150, 153}, red}}},
        {"plain rounded: picture radius 10, outer 15",
         ImageFrame(red, 0.05f, 0.2f, FrameStyle::plain),
         {{{47, 100}, red}, {{51, 51}, red}, {{46, 46}, 0}, {{60, 60}, blue}}},
        {"polaroid: 17.5 at the bottom",
         ImageFrame(red, 0.05f, 0, FrameStyle::polaroid),
         {{{150, 47}, red}, {{150, 44}, 0}, {{47, 100}, red}, {{150, 165}, red}, {{150, 169}, 0}}},
        {"corners only: radius a quarter of the shorter side, no ring",
         ImageFrame(std::nullopt, 0.05f, 0.5f, FrameStyle::plain),
         {{{50, 50}, 0}, {{56, 56}, 0}, {{60, 60}, blue}, {{47, 100}, 0}, {{150, 100}, blue}}},
        {"no width, no corner: plain picture",
         ImageFrame(red, 0, 0, FrameStyle::polaroid),
         {{{50, 50}, blue}, {{47, 100}, 0}, {{150, 152}, 0}}},
        {"outline without a border: plain picture",
         ImageFrame(std::nullopt, 0, 0.5f, FrameStyle::outline),
         {{{50, 50}, blue}, {{47, 100}, 0}}},
    };
    const PixelSurface picture = solid(200, 100, blue);
    for (const FrameCase& test : cases) {
        PixelSurface surface = *PixelSurface::make(300, 220);
        DrawingContext context(surface);
        ImagePlacement::paintFramed(context, picture, {50, 50, 200, 100}, test.frame);
        EXPECT_EQ(context.interpolation(), Interpolation::high) << test.name;
        for (const auto& [at, expected] : test.pixels) {
            EXPECT_TRUE(near(surface.pixel(at.first, at.second), expected, 3))
                << test.name << " at " << at.first << "," << at.second << ": " << std::hex
                << surface.pixel(at.first, at.second);
        }
    }
}

TEST(ImagePlacementTest, APartIsFramedAsThatPartCutOutWouldBe) {
    // Red on the left half, blue on the right; the right half is framed, shrunk to a half.
    PixelSurface picture = solid(400, 200, blue);
    {
        DrawingContext context(picture);
        context.setFillColour(RGBA::fromARGB(red));
        context.fillRect({0, 0, 200, 200});
    }
    const PixelSurface right = solid(200, 200, blue);
    for (const std::optional<ImageFrame>& frame :
         {std::optional<ImageFrame>(), std::optional(ImageFrame(red, 0.05f, 0, FrameStyle::polaroid))}) {
        PixelSurface part = *PixelSurface::make(200, 200);
        DrawingContext partContext(part);
        partContext.setInterpolation(Interpolation::high);
        ImagePlacement::paintFramedPart(partContext, picture, {200, 0, 200, 200}, {50, 50, 100, 100}, frame);
        PixelSurface cut = *PixelSurface::make(200, 200);
        DrawingContext cutContext(cut);
        ImagePlacement::paintFramed(cutContext, right, {50, 50, 100, 100}, frame);
        EXPECT_TRUE(std::ranges::equal(part.bytes(), cut.bytes())) << frame.has_value();
        EXPECT_EQ(part.pixel(51, 100), blue);
        EXPECT_EQ(part.pixel(45, 100), frame ? red : 0u); // nothing of the left half beside the part
    }
    // No part, or none to be had, draws nothing.
    PixelSurface surface = *PixelSurface::make(200, 200);
    DrawingContext context(surface);
    ImagePlacement::paintFramedPart(context, picture, {0, 0, 0, 200}, {50, 50, 100, 100}, std::nullopt);
    ImagePlacement::paintFramedPart(context, picture, {0, 0, 200, 200},
                                    {50, 50, std::numeric_limits<double>::infinity(), 100}, std::nullopt);
    EXPECT_TRUE(blank(surface));
}

TEST(ImagePlacementTest, StampBorderIsPerforatedAlongItsOuterEdge) {
    PixelSurface surface = *PixelSurface::make(300, 220);
    DrawingContext context(surface);
    const Rect picture{50, 50, 200, 100};
    ImagePlacement::paintBorder(context, picture, 0, 10, FrameStyle::stamp, red);
    const std::vector<ImagePlacement::Hole> holes = ImagePlacement::stampHoles({40, 40, 220, 120}, 0, 10);
    ASSERT_FALSE(holes.empty());
    for (const ImagePlacement::Hole& hole : holes) {
        // The inner half of every hole is cut from the ring.
        const int x = static_cast<int>(std::clamp(hole.x, 42.0, 257.0));
        const int y = static_cast<int>(std::clamp(hole.y, 42.0, 157.0));
        EXPECT_EQ(alphaOf(surface.pixel(x, y)), 0u) << hole.x << "," << hole.y;
    }
    // Between the first two holes of the top edge the ring stays whole, and the picture is empty.
    const int between = static_cast<int>((holes[0].x + holes[2].x) / 2);
    EXPECT_EQ(surface.pixel(between, 42), red);
    EXPECT_EQ(surface.pixel(between, 48), red);
    EXPECT_EQ(surface.pixel(150, 100), 0u);
}

TEST(ImagePlacementTest, OutlineFrameFollowsTheSilhouette) {
    // A blue disc of radius 30 in the middle of a clear 100 × 100 picture; a border of a tenth.
    PixelSurface picture = *PixelSurface::make(100, 100);
    {
        DrawingContext context(picture);
        context.setFillColour(RGBA::fromARGB(blue));
        context.fillEllipse({20, 20, 60, 60});
    }
    PixelSurface surface = *PixelSurface::make(200, 200);
    DrawingContext context(surface);
    ImagePlacement::paintFramed(context, picture, {50, 50, 100, 100},
                                ImageFrame(red, 0.1f, 0, FrameStyle::outline));
    EXPECT_EQ(surface.pixel(100, 100), blue);
    EXPECT_EQ(surface.pixel(100, 100 - 35), red);
    EXPECT_EQ(surface.pixel(100 + 25, 100 + 25), red); // 35 out along the diagonal
    EXPECT_EQ(surface.pixel(100, 100 - 42), 0u);
    EXPECT_EQ(surface.pixel(100 + 30, 100 + 30), 0u); // 42 out along the diagonal
    EXPECT_EQ(surface.pixel(52, 52), 0u);             // the picture's clear corner stays clear

    // Without opaque pixels there is no silhouette to grow: only the (clear) picture.
    PixelSurface empty = *PixelSurface::make(200, 200);
    DrawingContext emptyContext(empty);
    ImagePlacement::paintFramed(emptyContext, *PixelSurface::make(40, 40), {50, 50, 100, 100},
                                ImageFrame(red, 0.2f, 0, FrameStyle::outline));
    EXPECT_TRUE(blank(empty));
}

TEST(ImagePlacementTest, EveryFrameStyleForViewing) {
    PixelSurface picture = *PixelSurface::make(120, 90);
    {
        DrawingContext context(picture);
        context.setFillColour({0.2, 0.5, 0.9, 1});
        context.fillRect({0, 0, 120, 45});
        context.setFillColour({0.3, 0.7, 0.3, 1});
        context.fillRect({0, 45, 120, 45});
        context.setFillColour({1, 0.85, 0.2, 1});
        context.fillEllipse({80, 10, 25, 25});
    }
    PixelSurface cutOut = *PixelSurface::make(120, 120);
    {
        DrawingContext context(cutOut);
        context.setFillColour({0.9, 0.4, 0.1, 1});
        context.fillEllipse({20, 30, 80, 60});
        context.fillEllipse({45, 5, 30, 30});
    }
    for (const FrameStyle style : RevisionWire::allCases<FrameStyle>()) {
        PixelSurface surface = *PixelSurface::make(240, 240);
        DrawingContext context(surface);
        context.setFillColour({0.95, 0.93, 0.88, 1});
        context.fillRect({0, 0, 240, 240});
        Sticker sticker = pictureSticker(0.6f, style == FrameStyle::outline ? 1.0f : 4.0f / 3, 8);
        sticker.frame = ImageFrame(0xFFFFFFFFu, 0.08f, style == FrameStyle::plain ? 0.3f : 0, style);
        if (style == FrameStyle::outline) {
            sticker.frame->argb = 0xFF2244AAu;
        }
        ImagePlacement::paint(context, style == FrameStyle::outline ? cutOut : picture, sticker, 240, 240,
                              true);
        std::string name(RevisionWire::upperCaseName(style));
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::tolower(c); });
        writeForViewing(surface, "frame-" + name);
    }
}
