#include "Orvi/Canvas/Surface/CanvasTiles.h"
#include "Orvi/Canvas/Surface/StrokeReach.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Render/StrokeRenderer.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace orvi {
namespace {

using Box = CanvasGeometry::Box;
using Key = CanvasTiles::Key;

// The main loop of the tests: jobs wait until a test runs them.
struct Jobs {
    std::deque<std::function<void()>> queued;
    CanvasTiles::Poster poster() {
        return [this](std::function<void()> job) { queued.push_back(std::move(job)); };
    }
    void runAll() {
        while (!queued.empty()) {
            auto job = std::move(queued.front());
            queued.pop_front();
            job();
        }
    }
};

// Each level's tiles in one flat colour, so a test sees which level covered what.
uint32_t levelColour(int64_t level) {
    return level == 0 ? 0xFFFF0000u : level == 1 ? 0xFF00FF00u : level == 2 ? 0xFF0000FFu : 0xFF808080u;
}

struct Fixture {
    Jobs jobs;
    CanvasTiles tiles{jobs.poster()};
    std::vector<Key> rendered;
    bool refuse = false;

    Fixture() {
        tiles.setRender([this](const CanvasTiles::Basis& basis) -> CanvasTiles::TilePainter {
            return [this, basis](int64_t level, const Box&, const Rect& rect) {
                return paint(basis, level, rect);
            };
        });
    }

    std::optional<PixelSurface> paint(const CanvasTiles::Basis& basis, int64_t level, const Rect& rect) {
        if (refuse) {
            return std::nullopt;
        }
        rendered.push_back({level, static_cast<int64_t>(rect.x / 256), static_cast<int64_t>(rect.y / 256)});
        const int pixels = static_cast<int>(256 * basis.displayScale);
        auto image = PixelSurface::make(pixels, pixels);
        DrawingContext context(*image);
        context.setFillColour(RGBA::fromARGB(levelColour(level)));
        context.fillRect({0, 0, static_cast<double>(pixels), static_cast<double>(pixels)});
        return image;
    }
};

CanvasTiles::Basis basis(float width, float height, int64_t revision = 1) {
    return {revision, 0, width, height, 1};
}

TEST(CanvasTiles, ALevelServesUpToAQuarterAboveItsScale) {
    const std::pair<float, int64_t> cases[] = {{0.5f, 0}, {1, 0},     {1.25f, 0}, {1.26f, 1},
                                               {2.5f, 1}, {2.51f, 2}, {5, 2},     {10, 2}};
    for (const auto& [zoom, level] : cases) {
        EXPECT_EQ(CanvasTiles::levelFor(zoom), level) << zoom;
    }
}

TEST(CanvasTiles, TheExactLevelFollowsASettledZoomAwayFromThePowersOfTwo) {
    Fixture f;
    const Rect view{0, 0, 400, 400};
    // Zoom → the exact scale afterwards, one update after the other on the same basis.
    const std::pair<float, float> steps[] = {
        {2.03f, 0}, {2.05f, 2.05f}, {2.07f, 2.05f}, {2.2f, 2.2f}, {4, 0}};
    for (const auto& [zoom, exact] : steps) {
        f.tiles.update(basis(400, 400), {0, 0, 400 * zoom, 400 * zoom}, view);
        EXPECT_FLOAT_EQ(f.tiles.exactScale(), exact) << zoom;
    }
}

TEST(CanvasTiles, AnUpdateOfTheSameBasisKeepsItsTilesAndANewOneDropsThem) {
    Fixture f;
    const Rect view{0, 0, 400, 400};
    f.tiles.update(basis(400, 400), {0, 0, 400, 400}, view);
    f.jobs.runAll();
    ASSERT_TRUE(f.tiles.tile({0, 0, 0}));
    f.tiles.update(basis(400, 400), {-100, 0, 800, 800}, view);
    EXPECT_TRUE(f.tiles.tile({0, 0, 0}));
    f.tiles.update(basis(400, 400, 2), {0, 0, 400, 400}, view);
    EXPECT_FALSE(f.tiles.tile({0, 0, 0}));
}

TEST(CanvasTiles, WantedTilesAreTheWholeBaseThenTheVisibleOnesCutAt48) {
    Fixture f;
    const Rect view{0, 0, 600, 600};
    // At zoom 1 only the visible tiles of level 0, then the ring (none beyond a paper in view).
    f.tiles.update(basis(600, 600), {0, 0, 600, 600}, view);
    EXPECT_EQ(f.tiles.wanted().size(), 9u);
    // At zoom 2 the whole of level 0 (9) comes first, then the visible 3 × 3 of level 1 and its ring
    // of 7: 25. A larger paper makes more than 48, and only the first 48 are wanted.
    f.tiles.update(basis(600, 600), {0, 0, 1200, 1200}, view);
    EXPECT_EQ(f.tiles.wanted().size(), 25u);
    EXPECT_EQ(f.tiles.wanted().front(), (Key{0, 0, 0}));
    EXPECT_EQ(f.tiles.wanted()[9], (Key{1, 0, 0}));
    f.tiles.update(basis(1300, 1300), {0, 0, 2600, 2600}, {0, 0, 1300, 1300});
    ASSERT_EQ(f.tiles.wanted().size(), 48u);
    EXPECT_EQ(f.tiles.wanted()[35], (Key{0, 5, 5}));
    EXPECT_EQ(f.tiles.wanted()[36], (Key{1, 0, 0}));
}

TEST(CanvasTiles, OneTileIsRenderedPerJobAndARefusedOneStopsRendering) {
    Fixture f;
    int ready = 0;
    f.tiles.setOnReady([&] { ++ready; });
    f.tiles.update(basis(512, 512), {0, 0, 512, 512}, {0, 0, 512, 512});
    ASSERT_EQ(f.jobs.queued.size(), 1u);
    f.jobs.queued.front()();
    f.jobs.queued.pop_front();
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(f.rendered, (std::vector<Key>{{0, 0, 0}}));
    EXPECT_EQ(f.jobs.queued.size(), 1u);
    f.refuse = true;
    f.jobs.runAll();
    EXPECT_FALSE(f.tiles.scheduled());
    EXPECT_TRUE(f.jobs.queued.empty());
    f.refuse = false;
    f.tiles.update(basis(512, 512), {0, 0, 512, 512}, {0, 0, 512, 512});
    f.jobs.runAll();
    EXPECT_EQ(f.rendered.size(), 4u);
    EXPECT_EQ(ready, 4);
}

TEST(CanvasTiles, ABatchIsPaintedTogetherStoredOneAJobAndDroppedWhenItsBasisWent) {
    Fixture f;
    size_t pieces = 0;
    f.tiles.setParallel(
        [&](size_t count, const std::function<void(size_t)>& piece) {
            pieces += count;
            for (size_t index = 0; index < count; ++index) {
                piece(index);
            }
        },
        3);
    int ready = 0;
    f.tiles.setOnReady([&] { ++ready; });
    f.tiles.update(basis(512, 512), {0, 0, 512, 512}, {0, 0, 512, 512});
    const auto runOne = [&] {
        auto job = std::move(f.jobs.queued.front());
        f.jobs.queued.pop_front();
        job();
    };
    runOne();
    EXPECT_EQ(pieces, 3u);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(f.tiles.used().size(), 1u);
    runOne();
    EXPECT_EQ(pieces, 3u);
    EXPECT_EQ(f.tiles.used().size(), 2u);
    // The third painted tile belongs to revision 1; revision 2 paints its own.
    f.tiles.update(basis(512, 512, 2), {0, 0, 512, 512}, {0, 0, 512, 512});
    runOne();
    EXPECT_EQ(pieces, 6u);
    EXPECT_EQ(f.tiles.used(), (std::vector<Key>{{0, 0, 0}}));
}

TEST(CanvasTiles, AJobQueuedForACacheThatWentRendersNothing) {
    Jobs jobs;
    int renders = 0;
    {
        CanvasTiles tiles(jobs.poster());
        tiles.setRender([&](const CanvasTiles::Basis&) -> CanvasTiles::TilePainter {
            return [&](int64_t, const Box&, const Rect&) {
                ++renders;
                return PixelSurface::make(1, 1);
            };
        });
        tiles.update(basis(256, 256), {0, 0, 256, 256}, {0, 0, 256, 256});
    }
    jobs.runAll();
    EXPECT_EQ(renders, 0);
}

TEST(CanvasTiles, TheLeastRecentlyRenderedTileNotWantedIsEvicted) {
    Fixture f;
    // A 7 × 7 paper at zoom 1 wants 48 of its 49 tiles; the first two are rendered, then the view
    // moves to the far corner so that they are no longer wanted while later ones still are.
    const float paper = 7 * 256;
    f.tiles.update(basis(paper, paper), {0, 0, paper, paper}, {0, 0, paper, paper});
    f.jobs.runAll();
    ASSERT_EQ(f.tiles.used().size(), 48u);
    const Rect corner{paper - 300, paper - 300, 300, 300};
    f.tiles.update(basis(paper, paper), {0, 0, paper, paper}, corner);
    f.jobs.runAll();
    // The corner tile (6, 6) was missing: rendering it evicts the oldest unwanted tile, (0, 0), even
    // though (5, 5), older than the newcomer and wanted, stays.
    EXPECT_TRUE(f.tiles.tile({0, 6, 6}));
    EXPECT_FALSE(f.tiles.tile({0, 0, 0}));
    EXPECT_TRUE(f.tiles.tile({0, 0, 1}));
    EXPECT_TRUE(f.tiles.tile({0, 5, 5}));
    EXPECT_EQ(f.tiles.used().size(), 48u);
    EXPECT_EQ(f.tiles.used().back(), (Key{0, 6, 6}));
}

struct Canvas {
    PixelSurface surface = *PixelSurface::make(512, 512);
    DrawingContext context{surface};
};

TEST(CanvasTiles, DrawingWithoutItsBasisCoversNothingAndAPaperOutOfViewNeedsNothing) {
    Fixture f;
    Canvas canvas;
    const Rect view{0, 0, 512, 512};
    EXPECT_EQ(f.tiles.draw(canvas.context, 1, 0, {0, 0, 512, 512}, view), (std::vector<Rect>{view}));
    f.tiles.update(basis(512, 512), {0, 0, 512, 512}, view);
    f.jobs.runAll();
    EXPECT_EQ(f.tiles.draw(canvas.context, 2, 0, {0, 0, 512, 512}, view), (std::vector<Rect>{view}));
    EXPECT_EQ(f.tiles.draw(canvas.context, 1, 1, {0, 0, 512, 512}, view), (std::vector<Rect>{view}));
    EXPECT_EQ(canvas.surface.pixel(10, 10), 0u);
    EXPECT_TRUE(f.tiles.draw(canvas.context, 1, 0, {600, 0, 512, 512}, view).empty());
    EXPECT_EQ(canvas.surface.pixel(10, 10), 0u);
    EXPECT_TRUE(f.tiles.draw(canvas.context, 1, 0, {0, 0, 512, 512}, view).empty());
    EXPECT_EQ(canvas.surface.pixel(10, 10), levelColour(0));
}

TEST(CanvasTiles, AMissingTileIsCoveredByItsParentOrByAllItsChildren) {
    Fixture f;
    Canvas canvas;
    const Rect view{0, 0, 512, 512};
    // Level 0 only, then a zoom of 2 whose level-1 tiles are not rendered yet.
    f.tiles.update(basis(256, 256), {0, 0, 256, 256}, view);
    f.jobs.runAll();
    f.tiles.update(basis(256, 256), {0, 0, 512, 512}, view);
    EXPECT_TRUE(f.tiles.draw(canvas.context, 1, 0, {0, 0, 512, 512}, view).empty());
    EXPECT_EQ(canvas.surface.pixel(300, 300), levelColour(0));
    // A level-1 tile whose four level-2 children are ready is covered by them.
    f.tiles.update(basis(256, 256), {0, 0, 1024, 1024}, view);
    f.jobs.runAll();
    f.tiles.update(basis(256, 256), {0, 0, 512, 512}, view);
    ASSERT_FALSE(f.tiles.tile({1, 0, 0}));
    EXPECT_TRUE(f.tiles.draw(canvas.context, 1, 0, {0, 0, 512, 512}, view).empty());
    EXPECT_EQ(canvas.surface.pixel(100, 100), levelColour(2));
    // Without any tile, the missing one is returned uncovered.
    Fixture bare;
    bare.tiles.update(basis(256, 256), {0, 0, 256, 256}, view);
    EXPECT_EQ(bare.tiles.draw(canvas.context, 1, 0, {0, 0, 256, 256}, view),
              (std::vector<Rect>{{0, 0, 256, 256}}));
}

Stroke strokeOf(DrawingTool tool, uint32_t version, std::vector<NormalizedPoint> points,
                float width = 0.01f) {
    std::string id = std::string(rawValue(tool)) + "-" + std::to_string(points.size());
    return *Stroke::make(std::move(id), "u", "d", tool, 0xFF2050C0u, width, std::move(points), version, {},
                         {});
}

TEST(CanvasTiles, AMarkReachesWhatItCanPaint) {
    Fixture f;
    const Box paper{0, 0, 1000, 1000};
    const Mark line = Mark::ink(strokeOf(DrawingTool::pen, 1, {{0.5f, 0.5f}, {0.6f, 0.5f}}));
    EXPECT_TRUE(f.tiles.reaches(line, {590, 490, 20, 20}, paper));
    EXPECT_FALSE(f.tiles.reaches(line, {700, 490, 20, 20}, paper));
    EXPECT_FALSE(f.tiles.reaches(line, {550, 600, 20, 20}, paper));
    // A brush that paints the whole canvas, and a stroke without points, reach everything.
    const Mark flood = Mark::ink(strokeOf(DrawingTool::fill, 1, {{0.5f, 0.5f}}));
    EXPECT_TRUE(f.tiles.reaches(flood, {0, 0, 1, 1}, paper));
    Stroke empty = strokeOf(DrawingTool::pen, 1, {{0.5f, 0.5f}});
    empty.points.clear();
    empty.strokeID = "empty";
    EXPECT_TRUE(f.tiles.reaches(Mark::ink(empty), {0, 0, 1, 1}, paper));
    // A picture reaches its turned bounds; text and shapes reach everything.
    const Sticker picture = *Sticker::make("p", "u", "d", "img", {0.5f, 0.5f}, 0.2f, 0, 1, {}, {}, {});
    EXPECT_TRUE(f.tiles.reaches(Mark::image(picture), {590, 590, 20, 20}, paper));
    EXPECT_FALSE(f.tiles.reaches(Mark::image(picture), {640, 640, 20, 20}, paper));
    const Rect turned = CanvasTiles::stickerBounds(picture.transformed(1, 45), 1000, 1000);
    EXPECT_NEAR(turned.width, 2 * (100 * std::sqrt(2.0) + 20), 0.01);
}

// Scattered stamps and glitter flakes lie well beyond twice their width; the reach counts them, so
// tiles and holes never cut them off.
TEST(CanvasTiles, StrokeReachCountsScatterSparkleAndWetEdge) {
    for (const auto& [tool, version] : std::vector<std::pair<DrawingTool, uint32_t>>{
             {DrawingTool::glitter, 4}, {DrawingTool::airbrush, 1}, {DrawingTool::watercolour, 1}}) {
        const Stroke stroke = strokeOf(tool, version, {{0.5f, 0.5f}, {0.6f, 0.5f}}, 0.02f);
        const BrushSpec& spec = Brushes::spec(tool, version);
        const float w = spec.widthFactor * stroke.width;
        ASSERT_TRUE(spec.stamp);
        const float scatter = 2 * (spec.stamp->scatter + 1) * std::max(spec.dynamics.maxSize, 1.0f) * w;
        EXPECT_GE(*strokeReach(stroke), std::max(3 * w, 0.01f) + scatter) << rawValue(tool);
        EXPECT_GE(*strokeReach(stroke), std::max(spec.dynamics.maxSize, 1.0f) * w * 2 + 0.005f);
    }
    EXPECT_FALSE(strokeReach(strokeOf(DrawingTool::eraser, 1, {{0.5f, 0.5f}})));
}

} // namespace
} // namespace orvi

namespace orvi {
namespace {

// Every built-in brush, pressed hard at the widest the width slider gives, on a zigzag that turns
// sharply: nothing lands outside its reach.
TEST(CanvasTiles, NoBuiltInBrushPaintsBeyondItsReach) {
    constexpr int side = 400;
    for (DrawingTool tool : allDrawingTools) {
        for (const BrushSpec& spec : Brushes::versions(tool)) {
            if (spec.paint != BrushPaint::line) {
                continue;
            }
            std::vector<NormalizedPoint> points;
            for (uint32_t i = 0; i <= 24; ++i) {
                const float t = static_cast<float>(i) / 24;
                points.push_back({0.4f + 0.2f * t, i % 2 == 0 ? 0.45f : 0.55f, 1.0f, i * 8});
            }
            Stroke stroke = *Stroke::make("widest", "u", "d", tool, 0xFF2050C0u, 0.18f / spec.widthFactor,
                                          points, spec.version, {}, {});
            if (tool == DrawingTool::glitter && spec.version >= 2) {
                stroke.glitterColors = {stroke.colorARGB, 0xFFFFD700u, 0xFFFFFFFFu};
            }
            PixelSurface surface = *PixelSurface::make(side, side);
            {
                DrawingContext context(surface);
                StrokeRenderer::paint(context, stroke, side, side);
            }
            const Rect reach = *CanvasTiles::reachOf(Mark::ink(stroke), side, side);
            int outside = 0;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const bool within =
                        x + 1 > reach.x && x < reach.maxX() && y + 1 > reach.y && y < reach.maxY();
                    outside += !within && surface.pixel(x, y) != 0;
                }
            }
            EXPECT_EQ(outside, 0) << rawValue(tool) << " v" << spec.version;
        }
    }
}

} // namespace
} // namespace orvi
