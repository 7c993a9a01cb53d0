#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Fill/FloodFill.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

// The masks the fill operation compares: walls drawn in black, fills sampled onto the raster, and
// the tests that say whether a flooded region is one of them.
namespace orvi::FillRaster {

using Mask = FloodFill::Mask;

inline constexpr uint8_t solidAlpha = 128;

// Walls and fill samples are drawn in opaque black.
inline constexpr uint32_t black = 0xFF000000;

struct BoundaryMasks {
    Mask solid; // alpha of at least solidAlpha
    Mask soft;  // the anti-aliased fringe, alpha 1...127
    // At least 85 % of the interior solid pixels (those with four solid neighbours) reach alpha 250.
    bool mostlyOpaque = true;
};

// Strokes of line-painting brushes and the outlines of shape stickers.
bool isWall(const Mark& mark);

// The walls among `marks` drawn in opaque black into a width × height raster; none when there are
// no walls or the raster cannot be made.
std::optional<BoundaryMasks> boundaryMasks(std::span<const Mark> marks, int width, int height);

// The masks of a raster of wall alphas.
BoundaryMasks boundaryMasksOf(std::span<const uint8_t> alpha, int width, int height);

// The walls as the flood meets them: their boundary masks, and the ink that stops it, which adds the
// solid pixels of the walls drawn with strokes of soft or textured stamps as plain lines, so that
// they make closed walls.
struct FloodWalls {
    BoundaryMasks boundary;
    Mask ink;
};

// The boundary masks and the ink; a second raster, of the walls with soft stamp strokes as lines, is
// drawn beside the first only when there are such strokes. None when there are no walls or the rasters
// cannot be made.
std::optional<FloodWalls> floodWalls(std::span<const Mark> marks, int width, int height);

// One note's flood walls, as the memory below keeps them, and the rooms of their ink.
class KnownWalls {
  public:
    ~KnownWalls();
    const FloodWalls& walls() const { return walls_; }
    // The rooms of the ink, as FloodFill::rooms labels them, worked out on the first ask; an ask while
    // they are being worked out waits for them. Null when cancelled. Valid while this lives.
    const FloodFill::Labels* rooms(int64_t gapTolerancePx, const Cancelled& cancelled) const;

  private:
    friend class WallMemory;
    struct Drawn;
    KnownWalls(std::unique_ptr<Drawn> drawn, FloodWalls walls);

    std::unique_ptr<Drawn> drawn_;
    FloodWalls walls_;
    mutable std::mutex roomsLock_;                       // held while rooms are worked out
    mutable std::map<int64_t, FloodFill::Labels> rooms_; // by gap tolerance; entries stay put
};

// The walls of the last note a fill was worked out on. Taps on a note mostly follow each other with
// its walls unchanged, or with walls only added (a fill is no wall): the same walls are found again at
// once, and walls that go on from the last ones are drawn on from where those left off, in mark order,
// with every pixel as if drawn anew. One call draws at a time, so a tap that comes while the walls are
// drawn ahead of it waits for them rather than drawing them again beside. Thread-safe.
class WallMemory {
  public:
    static WallMemory& shared();
    // `floodWalls` of `marks` at width × height, kept for the next call; null where it gives none, or
    // when cancelled, which keeps nothing of what was drawn.
    std::shared_ptr<const KnownWalls> walls(std::span<const Mark> marks, int width, int height,
                                            const Cancelled& cancelled = neverCancelled);
    // Lets the kept walls go.
    void forget();

  private:
    std::mutex lock_; // held while walls are drawn
    std::shared_ptr<const KnownWalls> last_;
};

// Whether the region and a mark are the same pixels, within 3 % either way.
bool coincides(std::span<const uint8_t> region, std::span<const uint8_t> solid,
               std::span<const uint8_t> coverage);

// Whether at most 1 % of the mark's solid pixels lie outside the region.
bool liesInside(std::span<const uint8_t> region, std::span<const uint8_t> solid);

// A fill's mask sampled at every pixel of a width × height raster; cells past the mask are clear.
Mask sampledMask(const Fill& fill, int width, int height);

// The alpha of every pixel of an ARGB surface, in index order.
RasterVector<uint8_t> alphas(const PixelSurface& surface);

// The pixels of an ARGB surface in index order, turned into straight-alpha ARGB values in place
// within `drawn` (the whole surface when none): pixels outside it are left as they are, which suits
// clear ones. Valid while the surface lives.
std::span<const uint32_t> straightened(PixelSurface& surface,
                                       const std::optional<Rect>& drawn = std::nullopt);

// Pixel-wise or of two masks of one length.
Mask joined(Mask mask, std::span<const uint8_t> other);

} // namespace orvi::FillRaster
