#include "OrviCore/Fill/FillLayerCache.h"

#include "OrviCore/Fill/FillPainting.h"
#include "tests/OrviCore/Fill/FillPaintingFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace orvi;
using namespace orvi::testing;
using FillRaster::LayerCache;

namespace {

bool maskShows(const FillRaster::Layers& layers, const Fill& fill) {
    for (int64_t i = 0; i < fill.gridWidth * fill.gridHeight; ++i) {
        const uint32_t grey =
            layers.mask().pixel(static_cast<int>(i % fill.gridWidth), static_cast<int>(i / fill.gridWidth)) >>
            24;
        if (grey != (fill.covers(i) ? 255u : 0u)) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(FillLayerCache, KeyIsTheIdAndTheSignedHexHash) {
    EXPECT_EQ(LayerCache([](auto) { return 255; }).key(squareFill(4, 0, 2, 0, 1, "f1")), "f1:ff");
    EXPECT_EQ(LayerCache([](auto) { return -0x1a; }).key(squareFill(4, 0, 2, 0, 1, "f1")), "f1:-1a");
    EXPECT_EQ(LayerCache([](auto) { return INT64_MIN; }).key(squareFill(4, 0, 2, 0, 1, "f")),
              "f:-8000000000000000");
    const LayerCache cache;
    EXPECT_EQ(cache.key(squareFill(8, 0, 4)), cache.key(squareFill(8, 0, 4)));
    EXPECT_NE(cache.key(squareFill(8, 0, 4)), cache.key(squareFill(8, 0, 5)));
}

TEST(FillLayerCache, AFillPaintedTwiceBuildsItsLayersOnceAndAChangedMaskBuildsNewOnes) {
    const Fill fill = squareFill(64, 8, 40, 0xFF00A000, Fill::bordered, "twice");
    PixelSurface surface = *PixelSurface::make(64, 64);
    DrawingContext context(surface);
    FillRaster::paint(context, fill, {}, 64, 64, {});
    const std::shared_ptr<const FillRaster::Layers> first = LayerCache::shared().layers(fill);
    const FillRaster::ContourPath* path = first->path();
    ASSERT_NE(path, nullptr);
    FillRaster::paint(context, fill, {}, 64, 64, {});
    EXPECT_EQ(LayerCache::shared().layers(fill), first);
    EXPECT_EQ(first->path(), path);

    const Fill changed = squareFill(64, 8, 41, 0xFF00A000, Fill::bordered, "twice");
    const std::shared_ptr<const FillRaster::Layers> second = LayerCache::shared().layers(changed);
    EXPECT_NE(second, first);
    EXPECT_TRUE(maskShows(*second, changed));
}

TEST(FillLayerCache, AHashCollisionNeverHandsOutAnotherMask) {
    LayerCache cache([](auto) { return 7; });
    const Fill a = squareFill(16, 0, 8, 0, 1, "same");
    const Fill b = squareFill(16, 4, 12, 0, 1, "same");
    ASSERT_EQ(cache.key(a), cache.key(b));
    const std::shared_ptr<const FillRaster::Layers> layersA = cache.layers(a);
    const std::shared_ptr<const FillRaster::Layers> layersB = cache.layers(b);
    EXPECT_NE(layersA, layersB);
    EXPECT_TRUE(maskShows(*layersB, b));
    const std::shared_ptr<const FillRaster::Layers> again = cache.layers(a);
    EXPECT_TRUE(again->isMaskOf(a));
    EXPECT_TRUE(maskShows(*again, a));
    // The same grid size but another shape of the same bytes count is a different mask too.
    Fill wide = a;
    wide.gridWidth = 32;
    wide.gridHeight = 8;
    EXPECT_FALSE(cache.layers(wide)->isMaskOf(a));
}

TEST(FillLayerCache, KeepsThe32MostRecentMasks) {
    LayerCache cache;
    const auto fill = [](int i) { return squareFill(8, 0, 4, 0, 1, "fill" + std::to_string(i)); };
    const std::shared_ptr<const FillRaster::Layers> first = cache.layers(fill(0));
    const std::shared_ptr<const FillRaster::Layers> second = cache.layers(fill(1));
    for (int i = 2; i < 32; ++i) {
        cache.layers(fill(i));
    }
    EXPECT_EQ(cache.layers(fill(0)), first); // a hit also makes it the most recent
    cache.layers(fill(32));
    EXPECT_EQ(cache.layers(fill(0)), first);
    EXPECT_NE(cache.layers(fill(1)), second); // the least recent went and is built anew
}

TEST(FillLayerCache, ShortMasksLeaveLaterCellsClearAndBadGridsHaveNoLayers) {
    Fill shortMask = squareFill(8, 0, 8);
    shortMask.packedMask.resize(3);
    const std::shared_ptr<const FillRaster::Layers> layers = LayerCache().layers(shortMask);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->mask().pixel(7, 2) >> 24, 255u);
    EXPECT_EQ(layers->mask().pixel(0, 3) >> 24, 0u);

    for (const auto& [width, height] : std::vector<std::pair<int64_t, int64_t>>{{0, 8}, {8, -1}, {1537, 1}}) {
        Fill bad = squareFill(8, 0, 8);
        bad.gridWidth = width;
        bad.gridHeight = height;
        EXPECT_EQ(LayerCache().layers(bad), nullptr) << width << " × " << height;
    }
}

TEST(FillLayerCache, ConcurrentPaintersShareOneOutline) {
    const std::shared_ptr<const FillRaster::Layers> layers =
        LayerCache().layers(squareFill(200, 10, 190, 0, 1, "shared"));
    std::vector<const FillRaster::ContourPath*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = layers->path(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_NE(seen[0], nullptr);
    EXPECT_TRUE(std::ranges::all_of(seen, [&](const auto* path) { return path == seen[0]; }));
}
