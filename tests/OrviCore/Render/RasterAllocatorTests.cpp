#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviCore/Render/RasterAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace orvi;

// Sizes on both sides of the huge page, where the memory changes from the heap to its own mapping,
// and each asked for twice, so the second may be a block given back dirty.
TEST(RasterAllocatorTest, BlocksOfEverySizeKeepWhatIsWrittenAndComeBackUsable) {
    constexpr size_t hugePage = size_t{2} << 20;
    for (const size_t bytes :
         {size_t{2}, size_t{4096}, hugePage - 1, hugePage, hugePage + 3, 5 * hugePage + 4097}) {
        SCOPED_TRACE(bytes);
        for (int round = 0; round < 2; ++round) {
            RasterVector<uint8_t> block(bytes);
            EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint8_t byte) { return byte == 0; }));
            std::fill(block.begin(), block.end(), uint8_t{7});
            block.back() = 2;
            RasterVector<uint8_t> copy = block;
            EXPECT_EQ(copy.front(), 7);
            EXPECT_EQ(copy.back(), 2);
        }
    }
}

TEST(RasterAllocatorTest, ImpossibleSizesThrowRatherThanMapTooLittle) {
    RasterAllocator<uint32_t> allocator;
    EXPECT_THROW(allocator.allocate(std::numeric_limits<size_t>::max() / 2), std::bad_alloc);
    EXPECT_THROW(RasterMemory::allocate(std::numeric_limits<size_t>::max() - 8), std::bad_alloc);
}

// The second surface of each size may take the memory of the first, painted opaque.
TEST(RasterAllocatorTest, FreshSurfacesOfRasterMemoryAreTransparent) {
    for (const PixelFormat format : {PixelFormat::argb32, PixelFormat::a8}) {
        for (int round = 0; round < 2; ++round) {
            PixelSurface surface = *PixelSurface::make(1536, 1536, format);
            const std::span<const uint8_t> bytes = std::as_const(surface).bytes();
            EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; }));
            EXPECT_EQ(surface.pixel(1535, 1535), 0u);
            DrawingContext context(surface);
            context.setFillColour({0, 0, 0, 1});
            context.fillRect({0, 0, 1536, 1536});
        }
    }
}
