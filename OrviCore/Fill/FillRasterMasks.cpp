#include "OrviCore/Fill/FillRasterMasks.h"

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelOver.h"
#include "OrviCore/Render/ShapePainter.h"
#include "OrviCore/Render/StrokeRenderer.h"
#include "OrviCore/Stamps/Stamps.h"
#include "OrviCore/Support/ClearBytes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace orvi::FillRaster {

namespace {

// Alpha values `Step` bytes apart in rows `stride` bytes apart: a byte raster, or the alpha bytes of
// an ARGB surface read where they lie, without copying its words out first.
template <size_t Step> struct AlphaRows {
    const uint8_t* first;
    size_t stride;

    const uint8_t* row(size_t y) const { return first + y * stride; }
};

// The rows of a one-byte mask.
AlphaRows<1> maskRows(const PixelSurface& surface) {
    return {surface.bytes().data(), static_cast<size_t>(surface.stride())};
}

AlphaRows<4> alphaRows(const PixelSurface& surface) {
    // The byte of a native-endian 0xAARRGGBB word that holds its alpha.
    constexpr size_t alphaByte = std::endian::native == std::endian::little ? 3 : 0;
    return {surface.bytes().data() + alphaByte, static_cast<size_t>(surface.stride())};
}

// The interior pixels of row `y` (those solid with four solid neighbours) and how many of them reach
// alpha 250; `y` has rows above and below it.
std::pair<uint32_t, uint32_t> interiorOfRow(const uint8_t* alpha, size_t step, const Mask& solid,
                                            size_t width, size_t y) {
    const uint8_t* up = solid.data() + (y - 1) * width;
    const uint8_t* mid = up + width;
    const uint8_t* down = mid + width;
    uint32_t interior = 0;
    uint32_t opaque = 0;
    for (size_t x = 1; x + 1 < width; ++x) {
        const uint32_t inner = mid[x] & mid[x - 1] & mid[x + 1] & up[x] & down[x];
        interior += inner;
        opaque += inner & (alpha[x * step] >= 250);
    }
    return {interior, opaque};
}

// Solid, soft and the interior count in one pass over the alpha: each row's masks, then the interior of
// the row above it, whose neighbours are all known by then.
template <size_t Step> BoundaryMasks scanned(AlphaRows<Step> alpha, size_t width, size_t height) {
    BoundaryMasks masks{Mask(width * height), Mask(width * height), true};
    int64_t interior = 0;
    int64_t opaque = 0;
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* a = alpha.row(y);
        uint8_t* solid = masks.solid.data() + y * width;
        uint8_t* soft = masks.soft.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            const uint8_t value = a[x * Step];
            solid[x] = value >= solidAlpha;
            soft[x] = static_cast<uint8_t>(value - 1) < solidAlpha - 1; // 1...127
        }
        if (y >= 2) {
            const auto [rowInterior, rowOpaque] =
                interiorOfRow(alpha.row(y - 1), Step, masks.solid, width, y - 1);
            interior += rowInterior;
            opaque += rowOpaque;
        }
    }
    masks.mostlyOpaque = static_cast<float>(opaque) >= 0.85f * static_cast<float>(interior);
    return masks;
}

// Sets every pixel of `out` to `value(pixel, alpha)`, in index order.
template <size_t Step, typename Value>
void mapInto(Mask& out, AlphaRows<Step> alpha, size_t width, size_t height, Value value) {
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* a = alpha.row(y);
        uint8_t* row = out.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            row[x] = value(row[x], a[x * Step]);
        }
    }
}

// A stamp that leaves every pixel of its footprint opaque.
bool hasHardStamp(const BrushSpec& spec) {
    const ProceduralStamp& stamp = *spec.stamp;
    return stamp.hardness == 1 && stamp.flow == 1 && stamp.flowJitter == 0 && !spec.grain && !spec.wetEdge &&
           !spec.sparkle;
}

// A stroke of a soft or textured stamp, which the line raster draws as a plain line.
bool drawsAsLine(const BrushSpec& spec) {
    return spec.stamp && !hasHardStamp(spec);
}

// Draws one wall in black; `asLines` turns a soft stamp stroke into a plain line.
void drawWall(DrawingContext& context, const Mark& mark, int width, int height, bool asLines) {
    if (const Sticker* sticker = mark.image()) {
        ShapePainter::paint(context, *sticker, width, height, black);
        return;
    }
    BrushSpec spec = Brushes::brush(*mark.ink());
    if (asLines && drawsAsLine(spec)) {
        spec.stamp.reset();
    }
    StrokeRenderer::paint(context, *mark.ink(), width, height, black, spec);
}

// False when cancelled, leaving the walls part drawn.
bool drawWalls(PixelSurface& surface, std::span<const Mark> marks, bool asLines,
               const Cancelled& cancelled = neverCancelled) {
    DrawingContext context(surface);
    for (const Mark& mark : marks) {
        if (cancelled()) {
            return false;
        }
        if (isWall(mark)) {
            drawWall(context, mark, surface.width(), surface.height(), asLines);
        }
    }
    return true;
}

std::optional<PixelSurface> wallRaster(std::span<const Mark> marks, int width, int height, bool asLines) {
    if (std::none_of(marks.begin(), marks.end(), isWall)) {
        return std::nullopt;
    }
    // Walls are black, so a one-byte mask holds all of them: a quarter of the memory of colour.
    std::optional<PixelSurface> surface = PixelSurface::make(width, height, PixelFormat::a8);
    if (surface) {
        drawWalls(*surface, marks, asLines);
    }
    return surface;
}

bool isRedrawnAsLine(const Mark& mark) {
    return isWall(mark) && mark.ink() && drawsAsLine(Brushes::brush(*mark.ink()));
}

// Pixels [left, right) × [top, bottom).
struct PixelBox {
    int left;
    int top;
    int right;
    int bottom;
};

// The whole pixels holding a box of user space, cut to the raster; the whole raster when the box is
// no box of finite numbers.
PixelBox pixelsHolding(double minX, double minY, double maxX, double maxY, int width, int height) {
    if (!(std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY))) {
        return {0, 0, width, height};
    }
    const auto cut = [](double value, int size) {
        return static_cast<int>(std::clamp(value, 0.0, double(size)));
    };
    return {cut(std::floor(minX), width), cut(std::floor(minY), height), cut(std::ceil(maxX), width),
            cut(std::ceil(maxY), height)};
}

// Every pixel a stroke drawn the same in both rasters can touch, with a pixel or two to spare: along its
// points the line (a square cap reaches √2 of the half-width), and each stamp out to twice its radius,
// where the layer the stamps are gathered in ends (a stamp itself reaches √2 of its radius and a pixel).
PixelBox strokeBox(const Stroke& stroke, const BrushSpec& spec, int width, int height) {
    const double w = width;
    const double h = height;
    const double reach = std::abs(w * stroke.width * spec.widthFactor) * std::numbers::sqrt2 / 2 + 2;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    const auto hold = [&](double x, double y, double half) {
        minX = std::min(minX, x - half);
        maxX = std::max(maxX, x + half);
        minY = std::min(minY, y - half);
        maxY = std::max(maxY, y + half);
    };
    for (const NormalizedPoint& point : stroke.points) {
        hold(w * point.x, h * point.y, reach);
    }
    if (spec.stamp) {
        for (const Stamp& stamp : Stamps::along(stroke, spec, static_cast<float>(w / h))) {
            hold(w * stamp.x, h * stamp.y, std::abs(w * stamp.size) + 2);
        }
    }
    return pixelsHolding(minX, minY, maxX, maxY, width, height);
}

// A stroke drawn into clear pixels holds there exactly what it lays over them, and drawn straight onto
// a pixel it makes the byte "over" of the two, rounded as a stamp stroke's layer is composited or as
// Cairo's span filler lays a plain line's coverage.
constexpr unsigned layerRounding = 128;
constexpr unsigned lineRounding = 127;

// The two rasters of the flood's walls, drawn side by side: the walls as they are, and with soft stamp
// strokes as plain lines.
//
// Only the soft stamp strokes differ between the two, yet drawing every other wall twice was a quarter
// of a whole fill. So each other stroke is drawn once, into a scratch raster that is clear wherever no
// stroke is being drawn, and laid from there over both rasters in mark order, with the arithmetic that
// drawing it straight onto them would use: every pixel comes out as if each raster had been drawn on
// its own. Shapes, which are few, are simply drawn into both.
class WallRasters {
  public:
    static std::optional<WallRasters> over(PixelSurface& walls, PixelSurface& lines) {
        std::optional<PixelSurface> scratch =
            PixelSurface::make(walls.width(), walls.height(), PixelFormat::a8);
        if (!scratch) {
            return std::nullopt;
        }
        return WallRasters(walls, lines, std::move(*scratch));
    }

    // False when cancelled, leaving the rasters part drawn.
    bool draw(std::span<const Mark> marks, const Cancelled& cancelled) {
        DrawingContext walls(walls_);
        DrawingContext lines(lines_);
        DrawingContext scratch(scratch_);
        const int width = walls_.width();
        const int height = walls_.height();
        for (const Mark& mark : marks) {
            if (cancelled()) {
                return false;
            }
            if (!isWall(mark)) {
                continue;
            }
            const Stroke* stroke = mark.ink();
            if (!stroke || drawsAsLine(Brushes::brush(*stroke))) {
                drawWall(walls, mark, width, height, false);
                drawWall(lines, mark, width, height, true);
                continue;
            }
            const BrushSpec spec = Brushes::brush(*stroke);
            StrokeRenderer::paint(scratch, *stroke, width, height, black, spec);
            const PixelBox box = strokeBox(*stroke, spec, width, height);
            if (spec.stamp) {
                layOver<layerRounding>(box);
            } else {
                layOver<lineRounding>(box);
            }
        }
        return true;
    }

  private:
    WallRasters(PixelSurface& walls, PixelSurface& lines, PixelSurface scratch)
        : walls_(walls), lines_(lines), scratch_(std::move(scratch)) {}

    // Lays the scratch pixels of `box` over both rasters and clears them.
    template <unsigned Rounding> void layOver(const PixelBox& box) {
        const std::span<uint8_t> scratch = scratch_.bytes();
        const std::span<uint8_t> walls = walls_.bytes();
        const std::span<uint8_t> lines = lines_.bytes();
        const auto stride = static_cast<size_t>(scratch_.stride());
        for (int y = box.top; y < box.bottom; ++y) {
            const size_t row = static_cast<size_t>(y) * stride;
            uint8_t* top = scratch.data() + row;
            uint8_t* wall = walls.data() + row;
            uint8_t* line = lines.data() + row;
            // A stroke covers little of its box, and clear pixels laid over others leave them as
            // they are: the clear ends of the row are skipped eight at a time.
            int left = box.left;
            int right = box.right;
            while (right - left >= 8 && allClear({top + left, 8})) {
                left += 8;
            }
            while (right - left >= 8 && allClear({top + right - 8, 8})) {
                right -= 8;
            }
            for (int x = left; x < right; ++x) {
                wall[x] = PixelOver::overByte<Rounding>(top[x], wall[x]);
                line[x] = PixelOver::overByte<Rounding>(top[x], line[x]);
                top[x] = 0;
            }
        }
        scratch_.markDirty();
        walls_.markDirty();
        lines_.markDirty();
    }

    PixelSurface& walls_;
    PixelSurface& lines_;
    PixelSurface scratch_;
};

std::optional<PixelSurface> copyOf(const PixelSurface& surface) {
    std::optional<PixelSurface> copy =
        PixelSurface::make(surface.width(), surface.height(), surface.format());
    if (copy) {
        const std::span<const uint8_t> from = surface.bytes();
        std::memcpy(copy->bytes().data(), from.data(), from.size());
        copy->markDirty();
    }
    return copy;
}

// The wall rasters of some walls, which more walls can be drawn onto.
struct DrawnWalls {
    PixelSurface walls;
    // With soft stamp strokes as plain lines; none until the first such stroke, as until then it is
    // the wall raster itself.
    std::optional<PixelSurface> lines;

    static std::optional<DrawnWalls> make(int width, int height) {
        std::optional<PixelSurface> walls = PixelSurface::make(width, height, PixelFormat::a8);
        if (!walls) {
            return std::nullopt;
        }
        return DrawnWalls{std::move(*walls), std::nullopt};
    }

    std::optional<DrawnWalls> copy() const {
        std::optional<PixelSurface> wallsCopy = copyOf(walls);
        if (!wallsCopy) {
            return std::nullopt;
        }
        std::optional<PixelSurface> linesCopy;
        if (lines && !(linesCopy = copyOf(*lines))) {
            return std::nullopt;
        }
        return DrawnWalls{std::move(*wallsCopy), std::move(linesCopy)};
    }

    // Draws the walls among `marks` over both rasters, in mark order; false when a raster could not be
    // had or when cancelled, leaving them part drawn.
    bool draw(std::span<const Mark> marks, const Cancelled& cancelled) {
        const auto firstSoft = std::find_if(marks.begin(), marks.end(), isRedrawnAsLine);
        if (!lines) {
            if (!drawWalls(walls, {marks.begin(), firstSoft}, false, cancelled)) {
                return false;
            }
            if (firstSoft == marks.end()) {
                return true;
            }
            lines = copyOf(walls);
            if (!lines) {
                return false;
            }
            marks = {firstSoft, marks.end()};
        }
        std::optional<WallRasters> rasters = WallRasters::over(walls, *lines);
        if (!rasters) {
            return false;
        }
        return rasters->draw(marks, cancelled);
    }

    FloodWalls flood() const {
        const auto w = static_cast<size_t>(walls.width());
        const auto h = static_cast<size_t>(walls.height());
        FloodWalls masks{scanned(maskRows(walls), w, h), {}};
        masks.ink = masks.boundary.solid;
        if (lines) {
            mapInto(masks.ink, maskRows(*lines), w, h,
                    [](uint8_t solid, uint8_t alpha) -> uint8_t { return solid | (alpha >= solidAlpha); });
        }
        return masks;
    }
};

} // namespace

RasterVector<uint8_t> alphas(const PixelSurface& surface) {
    const auto width = static_cast<size_t>(surface.width());
    const auto height = static_cast<size_t>(surface.height());
    RasterVector<uint8_t> alpha(width * height);
    mapInto(alpha, alphaRows(surface), width, height, [](uint8_t, uint8_t value) { return value; });
    return alpha;
}

bool isWall(const Mark& mark) {
    if (const Stroke* stroke = mark.ink()) {
        return Brushes::brush(*stroke).paint == BrushPaint::line;
    }
    const Sticker* sticker = mark.image();
    return sticker && sticker->shape;
}

BoundaryMasks boundaryMasksOf(std::span<const uint8_t> alpha, int width, int height) {
    const auto w = static_cast<size_t>(width);
    return scanned(AlphaRows<1>{alpha.data(), w}, w, static_cast<size_t>(height));
}

std::optional<BoundaryMasks> boundaryMasks(std::span<const Mark> marks, int width, int height) {
    const std::optional<PixelSurface> surface = wallRaster(marks, width, height, false);
    if (!surface) {
        return std::nullopt;
    }
    return scanned(maskRows(*surface), static_cast<size_t>(width), static_cast<size_t>(height));
}

std::optional<FloodWalls> floodWalls(std::span<const Mark> marks, int width, int height) {
    if (std::none_of(marks.begin(), marks.end(), isWall)) {
        return std::nullopt;
    }
    std::optional<DrawnWalls> drawn = DrawnWalls::make(width, height);
    if (!drawn || !drawn->draw(marks, neverCancelled)) {
        return std::nullopt;
    }
    return drawn->flood();
}

// What the memory keeps of one note's walls.
struct KnownWalls::Drawn {
    std::vector<Mark> marks; // the walls, in mark order
    DrawnWalls rasters;
};

KnownWalls::KnownWalls(std::unique_ptr<Drawn> drawn, FloodWalls walls)
    : drawn_(std::move(drawn)), walls_(std::move(walls)) {}

KnownWalls::~KnownWalls() = default;

const FloodFill::Labels* KnownWalls::rooms(int64_t gapTolerancePx, const Cancelled& cancelled) const {
    // Worked out under the lock, so that a tap waits for the rooms being worked out ahead of it; one
    // that is cancelled gives up within a few rows and lets the next one in.
    const std::scoped_lock guard(roomsLock_);
    if (const auto found = rooms_.find(gapTolerancePx); found != rooms_.end()) {
        return &found->second;
    }
    std::optional<FloodFill::Labels> labels = FloodFill::rooms(
        walls_.ink, drawn_->rasters.walls.width(), drawn_->rasters.walls.height(), gapTolerancePx, cancelled);
    if (!labels) {
        return nullptr;
    }
    // Rooms kept for a gap stay where they lie: others may be reading them.
    return &rooms_.try_emplace(gapTolerancePx, std::move(*labels)).first->second;
}

WallMemory& WallMemory::shared() {
    static WallMemory memory;
    return memory;
}

std::shared_ptr<const KnownWalls> WallMemory::walls(std::span<const Mark> marks, int width, int height,
                                                    const Cancelled& cancelled) {
    std::vector<const Mark*> walls;
    for (const Mark& mark : marks) {
        if (isWall(mark)) {
            walls.push_back(&mark);
        }
    }
    if (walls.empty()) {
        return nullptr;
    }
    const std::scoped_lock guard(lock_);
    const std::shared_ptr<const KnownWalls> last = last_;
    // The walls the last note's begin with, drawn on from a copy: the last may still be in use.
    const bool continues = [&] {
        if (!last) {
            return false;
        }
        const DrawnWalls& rasters = last->drawn_->rasters;
        const std::vector<Mark>& known = last->drawn_->marks;
        return rasters.walls.width() == width && rasters.walls.height() == height &&
               known.size() <= walls.size() &&
               std::equal(known.begin(), known.end(), walls.begin(),
                          [](const Mark& a, const Mark* b) { return a == *b; });
    }();
    if (continues && last->drawn_->marks.size() == walls.size()) {
        return last;
    }
    std::optional<DrawnWalls> rasters =
        continues ? last->drawn_->rasters.copy() : DrawnWalls::make(width, height);
    if (!rasters) {
        return nullptr;
    }
    std::vector<Mark> known = continues ? last->drawn_->marks : std::vector<Mark>{};
    const size_t from = known.size();
    for (size_t i = from; i < walls.size(); ++i) {
        known.push_back(*walls[i]);
    }
    if (!rasters->draw(std::span(known).subspan(from), cancelled) || cancelled()) {
        return nullptr;
    }
    FloodWalls flood = rasters->flood();
    auto drawn =
        std::make_unique<KnownWalls::Drawn>(KnownWalls::Drawn{std::move(known), std::move(*rasters)});
    last_ = std::shared_ptr<const KnownWalls>(new KnownWalls(std::move(drawn), std::move(flood)));
    return last_;
}

void WallMemory::forget() {
    const std::scoped_lock guard(lock_);
    last_.reset();
}

// The counts below are sums of 0/1 values without branches, which the compiler turns into wide adds:
// with short-circuit tests a mask's ragged edges cost a mispredicted branch per pixel.

bool coincides(std::span<const uint8_t> region, std::span<const uint8_t> solid,
               std::span<const uint8_t> coverage) {
    int64_t marked = 0;    // l
    int64_t uncovered = 0; // k: of the mark, outside the region
    int64_t flooded = 0;   // j
    int64_t spilled = 0;   // i: of the region, off the mark
    for (size_t p = 0; p < region.size(); ++p) {
        const uint32_t inMark = solid[p] != 0;
        const uint32_t inRegion = region[p] != 0;
        marked += inMark;
        uncovered += inMark & !inRegion;
        flooded += inRegion;
        spilled += inRegion & !coverage[p];
    }
    return marked > 0 && flooded > 0 && 0.03f * static_cast<float>(marked) >= static_cast<float>(uncovered) &&
           0.03f * static_cast<float>(flooded) >= static_cast<float>(spilled);
}

bool liesInside(std::span<const uint8_t> region, std::span<const uint8_t> solid) {
    int64_t marked = 0;
    int64_t outside = 0;
    for (size_t p = 0; p < solid.size(); ++p) {
        const uint32_t inMark = solid[p] != 0;
        marked += inMark;
        outside += inMark & !region[p];
    }
    return marked > 0 && marked >= 100 * outside;
}

Mask sampledMask(const Fill& fill, int width, int height) {
    const auto w = static_cast<size_t>(width);
    std::vector<int64_t> columns(w);
    for (int x = 0; x < width; ++x) {
        columns[static_cast<size_t>(x)] = x * fill.gridWidth / width;
    }
    // The cells' bits are read in place; a raster row that samples the same grid row as the one above
    // is a copy of it.
    const std::span<const uint8_t> bits = fill.packedMask;
    const int64_t cells = fill.gridWidth * fill.gridHeight;
    Mask mask(w * static_cast<size_t>(height));
    int64_t previous = -1;
    for (int y = 0; y < height; ++y) {
        const int64_t gridRow = y * fill.gridHeight / height;
        uint8_t* out = mask.data() + static_cast<size_t>(y) * w;
        if (gridRow == previous) {
            std::memcpy(out, out - w, w);
            continue;
        }
        previous = gridRow;
        const int64_t rowStart = gridRow * fill.gridWidth;
        for (size_t x = 0; x < w; ++x) {
            const int64_t cell = rowStart + columns[x];
            const auto byte = static_cast<size_t>(cell / 8);
            out[x] = cell >= 0 && cell < cells && byte < bits.size() && (bits[byte] >> (7 - cell % 8) & 1);
        }
    }
    return mask;
}

std::span<const uint32_t> straightened(PixelSurface& surface, const std::optional<Rect>& drawn) {
    const int width = surface.width();
    const int height = surface.height();
    const auto count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // A colour surface's rows are four bytes a pixel with nothing between them, so its words are the
    // pixels in index order.
    const std::span<uint32_t> pixels(reinterpret_cast<uint32_t*>(surface.bytes().data()), count);
    const Rect area = drawn.value_or(Rect{0, 0, static_cast<double>(width), static_cast<double>(height)});
    const PixelBox box = pixelsHolding(area.x, area.y, area.maxX(), area.maxY(), width, height);
    for (int y = box.top; y < box.bottom; ++y) {
        for (uint32_t& pixel : pixels.subspan(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                                  static_cast<size_t>(box.left),
                                              static_cast<size_t>(std::max(0, box.right - box.left)))) {
            const uint32_t a = pixel >> 24;
            if (a == 0) {
                pixel = 0;
            } else if (a != 255) {
                const uint32_t value = pixel;
                const auto channel = [&](int shift) {
                    return std::min(255u, (a / 2 + 255 * ((value >> shift) & 0xFF)) / a) << shift;
                };
                pixel = a << 24 | channel(16) | channel(8) | channel(0);
            }
        }
    }
    surface.markDirty();
    return pixels;
}

Mask joined(Mask mask, std::span<const uint8_t> other) {
    // Through a plain pointer: a byte written through the vector might be its own length for all the
    // compiler knows, which keeps it from working on many bytes at once.
    uint8_t* bytes = mask.data();
    const size_t size = mask.size();
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = (bytes[i] | other[i]) != 0;
    }
    return mask;
}

} // namespace orvi::FillRaster
