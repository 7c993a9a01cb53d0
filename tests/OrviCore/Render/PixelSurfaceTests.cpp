#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <gtest/gtest.h>

using namespace orvi;

TEST(PixelSurfaceTest, OpaqueSurfaceHasNoAlphaChannelAndReadsOpaque) {
    PixelSurface surface = *PixelSurface::make(2, 1, PixelFormat::rgb24);
    EXPECT_EQ(surface.format(), PixelFormat::rgb24);
    EXPECT_EQ(surface.pixel(0, 0), 0xFF000000u);
    {
        DrawingContext context(surface);
        context.setFillColour({1, 0, 0, 0.5});
        context.fillRect({0, 0, 1, 1});
    }
    // Half-transparent red over the black it starts as.
    EXPECT_NEAR(static_cast<int>((surface.pixel(0, 0) >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(surface.pixel(0, 0) >> 24, 0xFFu);

    // Drawn into a surface with alpha, it covers like an opaque picture.
    PixelSurface target = *PixelSurface::make(2, 1);
    DrawingContext(target).drawImage(surface, {0, 0, 2, 1});
    EXPECT_EQ(target.pixel(1, 0), 0xFF000000u);
}
