#include "OrviCore/Fill/FillRasterMasks.h"

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Render/ShapePainter.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <tuple>

using namespace orvi;
using FillRaster::Mask;

namespace {

// `count` pixels set out of `length`, from the start.
Mask firstSet(size_t count, size_t length) {
    Mask mask(length, 0);
    std::fill_n(mask.begin(), count, 1);
    return mask;
}

} // namespace

TEST(FillRasterMasks, SolidFromAlpha128AndSoftBelow) {
    const std::vector<uint8_t> alpha{0, 1, 127, 128, 255};
    const FillRaster::BoundaryMasks masks = FillRaster::boundaryMasksOf(alpha, 5, 1);
    EXPECT_EQ(masks.solid, (Mask{0, 0, 0, 1, 1}));
    EXPECT_EQ(masks.soft, (Mask{0, 1, 1, 0, 0}));
}

TEST(FillRasterMasks, MostlyOpaqueCountsInteriorSolidPixels) {
    // A 22 × 3 raster: its middle row has 20 interior pixels, each with four solid neighbours.
    const auto raster = [](int opaque, uint8_t rest) {
        std::vector<uint8_t> alpha(66, 255);
        for (int x = 1 + opaque; x < 21; ++x) {
            alpha[static_cast<size_t>(22 + x)] = rest;
        }
        return FillRaster::boundaryMasksOf(alpha, 22, 3).mostlyOpaque;
    };
    EXPECT_TRUE(raster(17, 249));  // 17 of 20 is 85 %
    EXPECT_FALSE(raster(16, 249)); // 80 %
    EXPECT_TRUE(raster(16, 250));  // 250 counts as opaque
    // Edge pixels never count, and no interior pixel at all is mostly opaque.
    EXPECT_TRUE(FillRaster::boundaryMasksOf(std::vector<uint8_t>(4, 128), 2, 2).mostlyOpaque);
    EXPECT_TRUE(FillRaster::boundaryMasksOf(std::vector<uint8_t>(9, 0), 3, 3).mostlyOpaque);
}

TEST(FillRasterMasks, CoincidenceAllowsThreePercentEitherWay) {
    // The mark is the first 100 pixels; a region of the first n pixels of 200.
    const Mask mark = firstSet(100, 200);
    const struct {
        size_t region;
        bool coincides;
    } cases[] = {{100, true}, {97, true}, {96, false}, {103, true}, {104, false}, {0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(FillRaster::coincides(firstSet(c.region, 200), mark, mark), c.coincides) << c.region;
    }
    // Coverage beyond the solid pixels absorbs the spill; an empty mark never coincides.
    EXPECT_TRUE(FillRaster::coincides(firstSet(110, 200), mark, firstSet(110, 200)));
    EXPECT_FALSE(FillRaster::coincides(firstSet(10, 200), Mask(200, 0), firstSet(10, 200)));
}

TEST(FillRasterMasks, InsideAllowsOnePercentOut) {
    const Mask region = firstSet(100, 300);
    EXPECT_TRUE(FillRaster::liesInside(region, firstSet(101, 300)));  // 1 of 101 out
    EXPECT_FALSE(FillRaster::liesInside(region, firstSet(102, 300))); // 2 of 102 out
    EXPECT_FALSE(FillRaster::liesInside(region, Mask(300, 0)));
}

TEST(FillRasterMasks, SampledMaskScalesTheGrid) {
    // A 2 × 2 grid with its top-left and bottom-right cells set, on a 4 × 3 raster.
    const Fill fill = *fixtures::fill("f", 2, 2, {true, false, false, true});
    EXPECT_EQ(FillRaster::sampledMask(fill, 4, 3), (Mask{
                                                       1, 1, 0, 0, //
                                                       1, 1, 0, 0, //
                                                       0, 0, 1, 1, //
                                                   }));
    // A mask shorter than its grid reads as clear cells.
    Fill cut = fill;
    cut.packedMask.clear();
    EXPECT_EQ(FillRaster::sampledMask(cut, 2, 2), Mask(4, 0));
}

TEST(FillRasterMasks, PixelsReadBackStraight) {
    PixelSurface surface = *PixelSurface::make(3, 2);
    const uint32_t premultiplied[] = {0x80400000, 0xFF123456, 0x00000000, 0x01010101, 0xFE000000, 0x02010000};
    std::memcpy(surface.bytes().data(), premultiplied, sizeof premultiplied);
    surface.markDirty();
    // 0x40 at alpha 128 is (64 + 255 × 64) / 128 = 128.
    EXPECT_EQ(FillRaster::alphas(surface), (RasterVector<uint8_t>{0x80, 0xFF, 0, 1, 0xFE, 2}));
    const std::span<const uint32_t> pixels = FillRaster::straightened(surface);
    EXPECT_EQ(std::vector<uint32_t>(pixels.begin(), pixels.end()),
              (std::vector<uint32_t>{0x80800000, 0xFF123456, 0, 0x01FFFFFF, 0xFE000000, 0x02800000}));

    // Only the pixels a drawing touched need it; a part-pixel edge takes the whole pixel.
    std::memcpy(surface.bytes().data(), premultiplied, sizeof premultiplied);
    surface.markDirty();
    const std::span<const uint32_t> part = FillRaster::straightened(surface, Rect{0.5, 0.5, 1, 1});
    EXPECT_EQ(std::vector<uint32_t>(part.begin(), part.end()),
              (std::vector<uint32_t>{0x80800000, 0xFF123456, 0, 0x01FFFFFF, 0xFE000000, 0x02010000}));
}

TEST(FillRasterMasks, JoinedSetsEveryPixelSetInEither) {
    // Any non-zero value counts as set; 37 pixels are no whole number of wide steps.
    Mask first(37, 0);
    Mask second(37, 0);
    Mask expected(37, 0);
    for (size_t i = 0; i < 37; ++i) {
        first[i] = i % 3 == 0 ? static_cast<uint8_t>(i * 7) : 0;
        second[i] = i % 5 == 0 ? 200 : 0;
        expected[i] = first[i] != 0 || second[i] != 0;
    }
    EXPECT_EQ(FillRaster::joined(first, second), expected);
}

TEST(FillRasterMasks, OnlyLinesAndShapesAreWalls) {
    const NormalizedPoint a{0.1f, 0.1f, {}, {}};
    const NormalizedPoint b{0.9f, 0.9f, {}, {}};
    EXPECT_TRUE(FillRaster::isWall(Mark::ink(*fixtures::stroke("pen", {a, b}))));
    EXPECT_FALSE(FillRaster::isWall(Mark::ink(*fixtures::stroke("rub", {a, b}, DrawingTool::eraser))));
    EXPECT_FALSE(FillRaster::isWall(Mark::ink(*fixtures::stroke("flood", {a, b}, DrawingTool::fill))));
    EXPECT_FALSE(FillRaster::isWall(Mark::image(*fixtures::sticker("picture"))));
    const PlacedShape circle{ShapeKind::ellipse, 0xFF000000, 0.01f, 0};
    EXPECT_TRUE(FillRaster::isWall(
        Mark::image(*fixtures::sticker("shape", {0.5f, 0.5f, {}, {}}, 0.4f, 1, 0, circle))));
    EXPECT_FALSE(FillRaster::isWall(Mark::fill(*fixtures::fill("f", 1, 1, {true}))));
}

namespace {

// A pen line, a soft pencil stroke, a hard-stamped brush stroke and a ring shape on a raster whose
// width is no multiple of four.
std::vector<Mark> wallScene() {
    const auto at = [](float x, float y) { return NormalizedPoint{x / 27, y / 14, {}, {}}; };
    const auto stroke = [&](std::string id, DrawingTool tool, std::vector<NormalizedPoint> points,
                            float width) {
        return Mark::ink(*Stroke::make(std::move(id), "user", "device", tool, 0xFF3366CC, width,
                                       std::move(points), Brushes::current(tool).version, {}, {}));
    };
    return {
        stroke("pen", DrawingTool::pen, {at(1, 1), at(9, 12)}, 1.5f / 27),
        stroke("pencil", DrawingTool::pencil, {at(4, 2), at(25, 3)}, 3.0f / 27),
        stroke("brush", DrawingTool::brush, {at(12, 12), at(26, 9)}, 2.5f / 27),
        Mark::image(*fixtures::sticker("ring", at(19, 7), 8.0f / 27, 1, 0,
                                       PlacedShape{ShapeKind::ellipse, 0xFF000000, 0.04f, 0})),
    };
}

// '#' solid, '+' soft, '.' clear, a row a line.
std::string picture(const Mask& solid, const Mask* soft, int width) {
    std::string text;
    for (size_t i = 0; i < solid.size(); ++i) {
        text += solid[i] ? '#' : soft && (*soft)[i] ? '+' : '.';
        if ((i + 1) % static_cast<size_t>(width) == 0) {
            text += '\n';
        }
    }
    return text;
}

} // namespace

TEST(FillRasterMasks, WallsAndLinesOfADrawnScene) {
    const std::vector<Mark> marks = wallScene();
    const std::optional<FillRaster::BoundaryMasks> walls = FillRaster::boundaryMasks(marks, 27, 14);
    ASSERT_TRUE(walls);
    EXPECT_EQ(picture(walls->solid, &walls->soft, 27), "++..+++++.++.....+.........\n"
                                                       "##+++++##+++++++++++++++++.\n"
                                                       "+##++##++############++#++.\n"
                                                       ".+##++++++++++++########++.\n"
                                                       "..+#+.....+..++##+..+##+++.\n"
                                                       "...##+........+#+....+#+...\n"
                                                       "...+##+.......##......##...\n"
                                                       "....+##.......##......##.++\n"
                                                       ".....+#+......+#+...+######\n"
                                                       ".....+##+.....+############\n"
                                                       "......+##+.+##############+\n"
                                                       ".......+##+###########+....\n"
                                                       "........+++######+.........\n"
                                                       "...........++..............\n");
    EXPECT_TRUE(walls->mostlyOpaque);
    // In the ink the pencil's patchy stamps become a closed line; the others draw as before.
    EXPECT_EQ(picture(FillRaster::floodWalls(marks, 27, 14)->ink, nullptr, 27),
              "...........................\n"
              "#########################..\n"
              ".#########################.\n"
              "..########################.\n"
              "...#...........##....##....\n"
              "...##..........#......#....\n"
              "....##........##......##...\n"
              ".....##.......##......##...\n"
              "......#........#.....######\n"
              "......##.......############\n"
              ".......##...##############.\n"
              "........##.###########.....\n"
              "...........######..........\n"
              "...........................\n");
    EXPECT_FALSE(FillRaster::boundaryMasks(std::span(marks.data(), 0), 27, 14));
}

TEST(FillRasterMasks, FloodWallsJoinTheWallsAndTheirLines) {
    const std::vector<Mark> scene = wallScene();
    // With the soft pencil the raster is drawn twice; without it once, the lines being the walls.
    const std::vector<Mark> hard{scene[0], scene[2], scene[3]};
    for (const std::vector<Mark>& marks : {scene, hard}) {
        const std::optional<FillRaster::FloodWalls> walls = FillRaster::floodWalls(marks, 27, 14);
        ASSERT_TRUE(walls);
        const FillRaster::BoundaryMasks masks = *FillRaster::boundaryMasks(marks, 27, 14);
        EXPECT_EQ(walls->boundary.solid, masks.solid);
        EXPECT_EQ(walls->boundary.soft, masks.soft);
        EXPECT_EQ(walls->boundary.mostlyOpaque, masks.mostlyOpaque);
    }
    // Without the soft pencil nothing is drawn again: the ink is the walls' solid pixels.
    EXPECT_EQ(FillRaster::floodWalls(hard, 27, 14)->ink, FillRaster::boundaryMasks(hard, 27, 14)->solid);
    EXPECT_NE(FillRaster::floodWalls(scene, 27, 14)->ink, FillRaster::boundaryMasks(scene, 27, 14)->solid);
    EXPECT_FALSE(FillRaster::floodWalls({}, 27, 14));
}

namespace {

// Strokes of every kind of wall brush wandering across each other from `seed`, some reaching past the
// raster's edge, some wide and some under a pixel wide, with hard walls before the first soft stamp
// stroke and after the last, a shape among them and a dot.
std::vector<Mark> crossingWalls(uint32_t seed) {
    uint32_t state = seed;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    const auto wander = [&](float x, float y, std::optional<float> pressure) {
        std::vector<NormalizedPoint> points;
        for (uint32_t p = 0; p < 12; ++p) {
            points.push_back({x, y, pressure, p * 16});
            x = std::clamp(x + 0.3f * (next() - 0.5f), 0.0f, 1.0f);
            y = std::clamp(y + 0.3f * (next() - 0.5f), 0.0f, 1.0f);
        }
        return points;
    };
    using T = DrawingTool;
    const struct {
        T tool;
        uint32_t version;
        float x, y, width;
        std::optional<float> pressure = std::nullopt;
    } strokes[] = {
        {T::pen, 1, 0.1f, 0.2f, 0.02f},          {T::brush, 3, 0.5f, 0.5f, 0.04f},
        {T::pencil, 2, 0.3f, 0.4f, 0.05f},       {T::highlighter, 4, 0.98f, 0.02f, 0.03f},
        {T::calligraphy, 1, 0.6f, 0.3f, 0.06f},  {T::marker, 1, 0.4f, 0.6f, 0.03f},
        {T::brush, 2, 0.02f, 0.97f, 0.25f, 1},   {T::rainbow, 1, 0.7f, 0.7f, 0.02f},
        {T::brush, 3, 0.5f, 0.2f, 0.001f},       {T::airbrush, 1, 0.99f, 0.5f, 0.02f},
        {T::pen, 1, 0.5f, 0.5f, 0.4f},           {T::highlighter, 3, 0.1f, 0.9f, 0.05f},
        {T::crayon, 1, 0.2f, 0.8f, 0.04f},       {T::brush, 1, 0.3f, 0.7f, 0.03f},
        {T::neon, 1, 0.8f, 0.2f, 0.02f},         {T::glitter, 4, 0.3f, 0.3f, 0.02f},
        {T::pen, 1, 0.0f, 0.5f, 0.003f},         {T::brush, 2, 0.6f, 0.9f, 0.02f},
        {T::calligraphy, 1, 0.9f, 0.9f, 0.005f},
    };
    std::vector<Mark> marks;
    for (const auto& s : strokes) {
        marks.push_back(
            Mark::ink(*Stroke::make("s" + std::to_string(marks.size()), "user", "device", s.tool, 0xFF3366CC,
                                    s.width, wander(s.x, s.y, s.pressure), s.version, {}, {})));
        if (marks.size() == 7) {
            marks.push_back(
                Mark::image(*fixtures::sticker("ring", {0.45f, 0.45f, {}, {}}, 0.5f, 1, 0.3f,
                                               PlacedShape{ShapeKind::ellipse, 0xFF000000, 0.03f, 0})));
        }
    }
    marks.push_back(
        Mark::ink(*fixtures::stroke("dot", {{0.9f, 0.9f, {}, {}}}, DrawingTool::brush, 0xFF000000, 0.05f)));
    return marks;
}

// The walls drawn twice from scratch: as they are, and with soft or textured stamp strokes as lines.
FillRaster::FloodWalls drawnTwice(const std::vector<Mark>& marks, int width, int height) {
    const auto draw = [&](bool asLines) {
        PixelSurface surface = *PixelSurface::make(width, height, PixelFormat::a8);
        {
            DrawingContext context(surface);
            for (const Mark& mark : marks) {
                if (!FillRaster::isWall(mark)) {
                    continue;
                }
                if (const Sticker* sticker = mark.image()) {
                    ShapePainter::paint(context, *sticker, width, height, 0xFF000000);
                    continue;
                }
                BrushSpec spec = Brushes::brush(*mark.ink());
                const bool hard = spec.stamp && spec.stamp->hardness == 1 && spec.stamp->flow == 1 &&
                                  spec.stamp->flowJitter == 0 && !spec.grain && !spec.wetEdge &&
                                  !spec.sparkle;
                if (asLines && spec.stamp && !hard) {
                    spec.stamp.reset();
                }
                StrokeRenderer::paint(context, *mark.ink(), width, height, 0xFF000000, spec);
            }
        }
        std::vector<uint8_t> alpha;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                alpha.push_back(static_cast<uint8_t>(surface.pixel(x, y) >> 24));
            }
        }
        return alpha;
    };
    FillRaster::FloodWalls walls{FillRaster::boundaryMasksOf(draw(false), width, height), {}};
    const std::vector<uint8_t> lines = draw(true);
    walls.ink = walls.boundary.solid;
    for (size_t i = 0; i < lines.size(); ++i) {
        walls.ink[i] |= lines[i] >= FillRaster::solidAlpha;
    }
    return walls;
}

} // namespace

TEST(FillRasterMasks, FloodWallsAreTheWallsDrawnTwice) {
    for (const auto& [width, height, seed] :
         {std::tuple{97, 61, 1u}, {40, 90, 2u}, {150, 130, 3u}, {131, 77, 4u}}) {
        const std::vector<Mark> marks = crossingWalls(seed);
        const FillRaster::FloodWalls expected = drawnTwice(marks, width, height);
        const std::optional<FillRaster::FloodWalls> walls = FillRaster::floodWalls(marks, width, height);
        ASSERT_TRUE(walls);
        EXPECT_EQ(picture(walls->boundary.solid, &walls->boundary.soft, width),
                  picture(expected.boundary.solid, &expected.boundary.soft, width));
        EXPECT_EQ(walls->boundary.mostlyOpaque, expected.boundary.mostlyOpaque);
        EXPECT_EQ(picture(walls->ink, nullptr, width), picture(expected.ink, nullptr, width));
        // The soft strokes' lines close gaps their stamps leave.
        EXPECT_NE(walls->ink, walls->boundary.solid);
    }
}

// The kept walls of a note, drawn on when more walls follow (the first soft stamp stroke among them or
// not yet), are the walls drawn anew; other walls, or another size, are drawn from nothing.
TEST(FillRasterMasks, KeptWallsDrawnOnAreTheWallsDrawnAnew) {
    FillRaster::WallMemory& memory = FillRaster::WallMemory::shared();
    const std::vector<Mark> marks = crossingWalls(5);
    const int width = 97;
    const int height = 61;
    const FillRaster::FloodWalls expected = drawnTwice(marks, width, height);
    for (const size_t kept : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{12}, marks.size()}) {
        memory.forget();
        if (kept > 0) {
            ASSERT_TRUE(memory.walls(std::span(marks).first(kept), width, height));
        }
        const std::shared_ptr<const FillRaster::KnownWalls> walls = memory.walls(marks, width, height);
        ASSERT_TRUE(walls);
        EXPECT_EQ(picture(walls->walls().boundary.solid, &walls->walls().boundary.soft, width),
                  picture(expected.boundary.solid, &expected.boundary.soft, width))
            << kept;
        EXPECT_EQ(walls->walls().ink, expected.ink) << kept;
        EXPECT_EQ(memory.walls(marks, width, height), walls) << "the same walls are found again";
    }
    // A wall changed, and another size.
    std::vector<Mark> moved = marks;
    moved.erase(moved.begin() + 2);
    const auto fewer = memory.walls(moved, width, height);
    ASSERT_TRUE(fewer);
    EXPECT_EQ(fewer->walls().ink, drawnTwice(moved, width, height).ink);
    const auto larger = memory.walls(moved, 150, 130);
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->walls().ink, drawnTwice(moved, 150, 130).ink);
    EXPECT_FALSE(memory.walls({}, width, height));
    // The rooms are worked out once and kept; a cancelled ask gives none.
    EXPECT_FALSE(larger->rooms(3, [] { return true; }));
    const FloodFill::Labels* rooms = larger->rooms(3, neverCancelled);
    ASSERT_TRUE(rooms);
    EXPECT_EQ(*rooms, *FloodFill::rooms(larger->walls().ink, 150, 130, 3, neverCancelled));
    EXPECT_EQ(larger->rooms(3, neverCancelled), rooms);
    memory.forget();
}

// A drawing cancelled before it ends keeps none of it: the walls kept before stay, and drawn on later
// they are the walls drawn anew.
TEST(FillRasterMasks, ACancelledDrawingOfWallsKeepsNothing) {
    FillRaster::WallMemory& memory = FillRaster::WallMemory::shared();
    memory.forget();
    const std::vector<Mark> marks = crossingWalls(6);
    const int width = 97;
    const int height = 61;
    const Cancelled cancelled = [] { return true; };
    const auto kept = memory.walls(std::span(marks).first(3), width, height);
    ASSERT_TRUE(kept);
    for (const int stop : {1, 2, 6}) {
        int asked = 0;
        EXPECT_FALSE(memory.walls(marks, width, height, [&] { return ++asked >= stop; })) << stop;
        // Walls that are kept are found at once, even by an ask that is cancelled.
        EXPECT_EQ(memory.walls(std::span(marks).first(3), width, height, cancelled), kept) << stop;
    }
    const auto walls = memory.walls(marks, width, height);
    ASSERT_TRUE(walls);
    EXPECT_EQ(walls->walls().ink, drawnTwice(marks, width, height).ink);
    memory.forget();
}

// Two asks at once for one note's walls and rooms, as the fill tool's warming and a quick tap make
// them: the later waits for what the earlier works out and gets the very same.
TEST(FillRasterMasks, AsksAtOnceShareOneDrawingOfTheWalls) {
    FillRaster::WallMemory& memory = FillRaster::WallMemory::shared();
    const std::vector<Mark> marks = crossingWalls(7);
    const int width = 600;
    const int height = 400;
    for (int round = 0; round < 3; ++round) {
        memory.forget();
        std::shared_ptr<const FillRaster::KnownWalls> ahead;
        const FloodFill::Labels* aheadRooms = nullptr;
        std::thread warming([&] {
            ahead = memory.walls(marks, width, height);
            aheadRooms = ahead ? ahead->rooms(3, neverCancelled) : nullptr;
        });
        const std::shared_ptr<const FillRaster::KnownWalls> tapped = memory.walls(marks, width, height);
        const FloodFill::Labels* tappedRooms = tapped ? tapped->rooms(3, neverCancelled) : nullptr;
        warming.join();
        ASSERT_TRUE(tapped);
        EXPECT_EQ(tapped, ahead) << round;
        EXPECT_EQ(tappedRooms, aheadRooms) << round;
    }
    memory.forget();
}
