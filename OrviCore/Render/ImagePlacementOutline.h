#pragma once

#include "OrviCore/Render/ImagePlacementCache.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orvi::ImagePlacement {

// The silhouette of a cut-out picture as a distance field, from which the masks of an outline
// border at any distance are cut. Immutable once built apart from its small mask cache, which is
// safe to share between threads.
class OutlineShape {
  public:
    // The longer side of the reduced picture the field is built on.
    static constexpr int reducedSide = 512;
    static constexpr size_t maskLimit = 4;
    // The process keeps this many shapes, keyed by the picture's identity and size.
    static constexpr size_t shapeLimit = 8;

    // The shape of a picture, from the process-wide cache or built; none when the reduced picture
    // cannot be made.
    static std::shared_ptr<const OutlineShape> of(const PixelSurface& picture);
    // Built from an alpha plane of `width` × `height` bytes, rows top-down; an alpha of 128 or more
    // is inside.
    OutlineShape(int width, int height, const std::vector<uint8_t>& alpha);

    int width() const { return width_; }
    int height() const { return height_; }
    int pad() const { return pad_; }
    // Row-major over (width + 2 pad) × (height + 2 pad) cells: each cell's distance to the nearest
    // inside pixel in sixteenths of a pixel, at most 65535.
    const std::vector<uint16_t>& distance() const { return distance_; }

    // A grey mask, (width + 2e) × (height + 2e) for a margin e, full within `distance` reduced
    // pixels of the silhouette and fading over the next pixel. The distance is taken in eighths of
    // a pixel, within 1 ... pad − 1. None for a distance that is not finite.
    std::shared_ptr<const PixelSurface> borderMask(double distance) const;

  private:
    int width_;
    int height_;
    int pad_;
    std::vector<uint16_t> distance_;
    mutable RecentCache<int, PixelSurface> masks_{maskLimit}; // by the distance in eighths of a pixel
};

} // namespace orvi::ImagePlacement
