#include "OrviCore/Fill/FillRaster.h"

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/ResolvedStyles.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Fill/FillRasterMasks.h"
#include "OrviCore/Fill/GridIndex.h"
#include "OrviCore/Fill/PixelGrid.h"
#include "OrviCore/Support/ClearBytes.h"

#include <algorithm>
#include <cmath>

namespace orvi::FillRaster {

namespace {

constexpr int64_t tolerance = FloodFill::defaultTolerance;
constexpr int64_t gapTolerancePx = 3; // gapToleranceFraction × longEdge, truncated
constexpr int64_t fringeLayers = 2;
constexpr int64_t overlapPx = 1;
constexpr size_t maxRecoloured = 32;

// A stroke target drawn with a brush that leaves its footprint opaque, with its masks.
struct TargetStroke {
    const Stroke* stroke;
    Mask solid;
    Mask coverage;
};

struct Scene {
    const std::vector<Mark>& marks; // resolved
    int width;
    int height;
};

// The note as it looks, straight-alpha ARGB in index order, kept in the surface it was drawn on.
struct Appearance {
    PixelSurface surface;
    std::span<const uint32_t> pixels;
};

// Paper, background photo, then every mark; only within `shown` when given (other pixels stay
// clear), since drawing is what a fill spends most on.
std::optional<Appearance> appearance(const Scene& scene, const Pictures& pictures, const FillRequest& request,
                                     const std::optional<Rect>& shown) {
    std::optional<PixelSurface> surface = PixelSurface::make(scene.width, scene.height);
    if (!surface) {
        return std::nullopt;
    }
    {
        DrawingContext context(*surface);
        if (shown) {
            // Whole pixels, so the pixels inside come out exactly as without the clip.
            context.addRect(*shown);
            context.clipToPath();
        }
        const Rect canvas{0, 0, static_cast<double>(scene.width), static_cast<double>(scene.height)};
        context.setFillColour(RGBA::fromARGB(request.paperARGB));
        context.fillRect(canvas);
        if (request.backgroundImage) {
            context.save();
            context.setInterpolation(Interpolation::high);
            context.drawImage(*request.backgroundImage, canvas);
            context.restore();
        }
        paintMarks(context, scene.marks, pictures, canvas.width, canvas.height);
    }
    const std::span<const uint32_t> pixels = straightened(*surface, shown);
    return Appearance{std::move(*surface), pixels};
}

// The smallest block of whole pixels holding every pixel of the room.
Rect roomBounds(const FloodFill::Labels& labels, const Scene& scene, int32_t room) {
    int left = scene.width;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < scene.height; ++y) {
        const int32_t* row = labels.data() + static_cast<size_t>(y) * static_cast<size_t>(scene.width);
        const int32_t* end = row + scene.width;
        const int32_t* first = std::find(row, end, room);
        if (first == end) {
            continue;
        }
        const int32_t* last =
            std::find(std::reverse_iterator(end), std::reverse_iterator(first), room).base() - 1;
        left = std::min(left, static_cast<int>(first - row));
        right = std::max(right, static_cast<int>(last - row));
        top = top < 0 ? y : top;
        bottom = y;
    }
    return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left + 1),
            static_cast<double>(bottom - top + 1)};
}

const Mark* strokeNamed(const Scene& scene, const std::string& id) {
    const auto named = std::find_if(scene.marks.begin(), scene.marks.end(), [&](const Mark& mark) {
        return mark.ink() && mark.ink()->strokeID == id;
    });
    return named == scene.marks.end() ? nullptr : &*named;
}

// The nearest pixel of the target within the finger's reach, the first in row order on ties.
std::optional<int64_t> snapped(const Mask& solid, const Scene& scene, int64_t x, int64_t y,
                               float fingerRadius) {
    const int64_t w = scene.width;
    const int64_t h = scene.height;
    const float scaled = std::floor(fingerRadius * static_cast<float>(w) + 0.5f);
    if (!(scaled >= 0)) {
        return std::nullopt;
    }
    // Beyond the raster's extent every pixel is in reach anyway.
    const auto r = static_cast<int64_t>(std::min(scaled, static_cast<float>(w + h)));
    std::optional<int64_t> best;
    int64_t bestDistance = 0;
    for (int64_t dy = std::max(-r, -y); dy <= std::min(r, h - 1 - y); ++dy) {
        for (int64_t dx = std::max(-r, -x); dx <= std::min(r, w - 1 - x); ++dx) {
            const int64_t distance = dx * dx + dy * dy;
            const int64_t i = (x + dx) + w * (y + dy);
            if (distance <= r * r && solid[static_cast<size_t>(i)] && (!best || distance < bestDistance)) {
                best = i;
                bestDistance = distance;
            }
        }
    }
    return best;
}

bool hasPointIn(const Stroke& stroke, const Mask& region, const Scene& scene) {
    return std::any_of(stroke.points.begin(), stroke.points.end(), [&](const NormalizedPoint& point) {
        const auto column = gridIndex(point.x * static_cast<float>(scene.width), scene.width);
        const auto row = gridIndex(point.y * static_cast<float>(scene.height), scene.height);
        return column && row && region[static_cast<size_t>(*column + scene.width * *row)];
    });
}

// When the visible region is exactly a few strokes of one colour, recolouring them beats covering
// them with a fill.
std::optional<RegionResult> recolouredStrokes(const Scene& scene, const Mask& region, uint32_t reference,
                                              const FillRequest& request, const Cancelled& cancelled) {
    std::vector<const Mark*> candidates;
    for (const Mark& mark : scene.marks) {
        const Stroke* stroke = mark.ink();
        if (!stroke || stroke->colorARGB != reference || Brushes::brush(*stroke).paint != BrushPaint::line ||
            (request.editableIDs && !request.editableIDs->contains(stroke->strokeID)) ||
            !hasPointIn(*stroke, region, scene)) {
            continue;
        }
        candidates.push_back(&mark);
        if (candidates.size() > maxRecoloured) {
            return std::nullopt;
        }
    }
    std::vector<Mark> inside;
    for (const Mark* candidate : candidates) {
        if (cancelled()) {
            return RegionResult::unchanged();
        }
        const std::optional<BoundaryMasks> own =
            boundaryMasks(std::span(candidate, 1), scene.width, scene.height);
        if (own && liesInside(region, own->solid)) {
            inside.push_back(*candidate);
        }
    }
    if (inside.empty()) {
        return std::nullopt;
    }
    const std::optional<BoundaryMasks> together = boundaryMasks(inside, scene.width, scene.height);
    if (!together || !coincides(region, together->solid, joined(together->solid, together->soft))) {
        return std::nullopt;
    }
    if (inside.size() == 1) {
        return RegionResult::recolor(inside.front().id());
    }
    std::vector<std::string> ids;
    for (const Mark& mark : inside) {
        ids.push_back(mark.id());
    }
    return RegionResult::recolorMany(std::move(ids));
}

// Whether the region is the target fill: a paint-over fill by its painted pixels, any other by its
// mask.
bool isTargetFill(const Scene& scene, const Mask& region, const std::string& id) {
    const auto named = std::find_if(scene.marks.begin(), scene.marks.end(), [&](const Mark& mark) {
        return mark.fill() && mark.fill()->fillID == id;
    });
    if (named == scene.marks.end()) {
        return false;
    }
    const Fill& fill = *named->fill();
    if (fill.paintsOver()) {
        if (std::optional<PixelSurface> surface = PixelSurface::make(scene.width, scene.height)) {
            {
                DrawingContext context(*surface);
                paint(context, fill.withColor(black), {}, scene.width, scene.height, Pictures{});
            }
            const BoundaryMasks painted = boundaryMasksOf(alphas(*surface), scene.width, scene.height);
            return coincides(region, painted.solid, joined(painted.solid, painted.soft));
        }
    }
    const Mask sampled = sampledMask(fill, scene.width, scene.height);
    return coincides(region, sampled, sampled);
}

// One more pixel around a paint-over region where the note already shows the new colour or a blend
// toward it, so no seam of old colour is left. Judged against the region as it was.
Mask widened(const Mask& region, std::span<const uint32_t> pixels, const Scene& scene, uint32_t tapColour,
             uint32_t colour) {
    Mask wide = region;
    const auto w = static_cast<size_t>(scene.width);
    const auto h = static_cast<size_t>(scene.height);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = region.data() + y * w;
        for (size_t x = 0; x < w; ++x) {
            if (row[x]) {
                continue;
            }
            // The rows above and below from the whole mask: a row's pointer less a width is no pointer.
            const size_t i = y * w + x;
            const bool touches = (x > 0 && row[x - 1]) || (x + 1 < w && row[x + 1]) ||
                                 (y > 0 && region[i - w]) || (y + 1 < h && region[i + w]);
            wide[i] = touches && (FloodFill::matches(pixels[i], colour, tolerance) ||
                                  FloodFill::isFringe(pixels[i], tapColour, colour, tolerance));
        }
    }
    return wide;
}

// The run of same-coloured paint-over fills on top of the note joins the new one, leaving no seams.
void absorbPaintOver(Mask& region, const Scene& scene, uint32_t colour) {
    for (auto mark = scene.marks.rbegin(); mark != scene.marks.rend(); ++mark) {
        const Fill* fill = mark->fill();
        if (!fill || !fill->paintsOver() || fill->colorARGB != colour) {
            return;
        }
        region = joined(std::move(region), sampledMask(*fill, scene.width, scene.height));
    }
}

bool fitsTheRaster(Size raster) {
    return raster.width >= 1 && raster.height >= 1 && raster.width <= longEdge && raster.height <= longEdge;
}

} // namespace

RegionResult operation(const std::vector<Mark>& marks, const Pictures& pictures, const FillRequest& request,
                       const Cancelled& cancelled) {
    return operation(marks, pictures, request, size(request.aspectRatio), cancelled);
}

RegionResult operation(const std::vector<Mark>& marks, const Pictures& pictures, const FillRequest& request,
                       Size raster, const Cancelled& cancelled) {
    if (!fitsTheRaster(raster)) {
        return RegionResult::unchanged();
    }
    const std::vector<Mark> resolved = resolvedStyles(marks);
    const Scene scene{resolved, static_cast<int>(raster.width), static_cast<int>(raster.height)};
    const int64_t w = raster.width;

    std::optional<TargetStroke> kept;
    if (const FillTarget::Recolour* named = request.target.stroke()) {
        if (const Mark* mark = strokeNamed(scene, named->id)) {
            std::optional<BoundaryMasks> own = boundaryMasks(std::span(mark, 1), scene.width, scene.height);
            if (!own || !own->mostlyOpaque) {
                // Soft and textured strokes never flood cleanly: they are recoloured as a whole.
                return RegionResult::recolor(named->id);
            }
            Mask coverage = joined(own->solid, own->soft);
            kept = TargetStroke{mark->ink(), std::move(own->solid), std::move(coverage)};
        }
    }

    // Taps on one note mostly find its walls drawn already.
    const std::shared_ptr<const KnownWalls> known =
        WallMemory::shared().walls(resolved, scene.width, scene.height, cancelled);
    const FloodWalls* walls = known ? &known->walls() : nullptr;
    if (cancelled()) {
        return RegionResult::unchanged();
    }

    const auto column = gridIndex(request.tap.x * static_cast<float>(w), w);
    const auto row = gridIndex(request.tap.y * static_cast<float>(raster.height), raster.height);
    if (!column || !row) {
        return RegionResult::unchanged();
    }
    int64_t s = *column + w * *row;
    if (kept && !kept->solid[static_cast<size_t>(s)]) {
        const std::optional<int64_t> nearest =
            snapped(kept->solid, scene, *column, *row, request.fingerRadius);
        if (!nearest) {
            return RegionResult::recolor(kept->stroke->strokeID);
        }
        s = *nearest;
    }
    const bool underTheLines = walls && !walls->boundary.solid[static_cast<size_t>(s)];

    // Under the lines the flood reads only the tap's room, so only that part of the note is drawn.
    const FloodFill::Labels* roomLabels = nullptr;
    std::optional<Rect> shown;
    if (underTheLines && !allClear(walls->ink)) {
        if (walls->ink[static_cast<size_t>(s)]) {
            return RegionResult::unchanged();
        }
        roomLabels = known->rooms(gapTolerancePx, cancelled);
        if (!roomLabels) {
            return RegionResult::unchanged();
        }
        shown = roomBounds(*roomLabels, scene, (*roomLabels)[static_cast<size_t>(s)]);
    }
    const std::optional<Appearance> note = appearance(scene, pictures, request, shown);
    if (!note || cancelled()) {
        return RegionResult::unchanged();
    }
    const std::span<const uint32_t> pixels = note->pixels;
    const uint32_t tapColour = pixels[static_cast<size_t>(s)];

    Mask region;
    uint32_t version = Fill::bordered;
    if (underTheLines) {
        std::optional<Mask> flooded =
            FloodFill::regionInRooms(pixels, roomLabels, w, raster.height, s % w, s / w, request.colorARGB,
                                     tolerance, walls->boundary.soft, cancelled);
        if (!flooded || cancelled()) {
            return RegionResult::unchanged();
        }
        const Mask grown = FloodFill::towardLineCentres(*flooded, walls->ink, w, raster.height, overlapPx);
        if (cancelled()) {
            return RegionResult::unchanged();
        }
        region = joined(std::move(*flooded), grown);
    } else {
        std::optional<Mask> flooded = FloodFill::visibleRegion(
            pixels, w, raster.height, s % w, s / w, request.colorARGB, tolerance, fringeLayers, cancelled);
        if (!flooded || cancelled()) {
            return RegionResult::unchanged();
        }
        region = std::move(*flooded);
        version = Fill::paintOver;
        const uint32_t reference = kept ? kept->stroke->colorARGB : tapColour;
        if (std::optional<RegionResult> recoloured =
                recolouredStrokes(scene, region, reference, request, cancelled)) {
            return *recoloured;
        }
    }

    if (kept && coincides(region, kept->solid, kept->coverage)) {
        return RegionResult::recolor(kept->stroke->strokeID);
    }
    if (const FillTarget::Recolour* named = request.target.fill();
        named && isTargetFill(scene, region, named->id)) {
        return RegionResult::recolor(named->id);
    }
    if (version == Fill::paintOver) {
        region = widened(region, pixels, scene, tapColour, request.colorARGB);
        if (request.colorARGB >= 0xFF000000) {
            absorbPaintOver(region, scene, request.colorARGB);
        }
    }
    std::optional<Fill> fill =
        Fill::make(request.fillID, request.authorUserID, request.authorDeviceID, raster.width, raster.height,
                   version, request.colorARGB, Fill::packed(region));
    return fill ? RegionResult::created(std::move(*fill)) : RegionResult::unchanged();
}

bool prepareWalls(const std::vector<Mark>& marks, CanvasAspectRatio aspectRatio, const Cancelled& cancelled) {
    return prepareWalls(marks, size(aspectRatio), cancelled);
}

bool prepareWalls(const std::vector<Mark>& marks, Size raster, const Cancelled& cancelled) {
    if (!fitsTheRaster(raster)) {
        return false;
    }
    const std::shared_ptr<const KnownWalls> known = WallMemory::shared().walls(
        resolvedStyles(marks), static_cast<int>(raster.width), static_cast<int>(raster.height), cancelled);
    if (!known) {
        return false;
    }
    // A tap works out rooms only where there is ink to part them.
    return allClear(known->walls().ink) || known->rooms(gapTolerancePx, cancelled);
}

} // namespace orvi::FillRaster
