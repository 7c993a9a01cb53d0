#pragma once

#include "Orvi/Canvas/Model/PaintMarks.h"
#include "OrviCore/Canvas/CanvasGeometry.h"
#include "OrviCore/Drawing/Drawing.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/Pictures.h"
#include "OrviCore/Render/PixelSurface.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvi {

// What a full paint of the paper paints: taken on the main thread, read by any thread.
struct PaperContent {
    Drawing drawing;
    std::shared_ptr<const PixelSurface> photo;
    Pictures pictures;
};

// The paper and its marks as the surface shows them, in view points: the ground (colour, white or
// photo) and the marks, both clipped to the paper's rounded rectangle.
namespace PaperPainting {

inline constexpr double corner = 6;

// Whether a mark is painted; a refused one still lies under later fills.
using Filter = std::function<bool(const Mark& mark)>;

void paintGround(DrawingContext& context, const CanvasBackground& background, const PixelSurface* photo,
                 const CanvasGeometry::Box& box);
// The ground, then the marks through the note's one painter.
void paint(DrawingContext& context, const PaperContent& content, const CanvasGeometry::Box& box,
           const Filter& filter = {});
// The marks alone, clipped to the paper.
void paintMarks(DrawingContext& context, std::span<const Mark> marks, const Pictures& pictures,
                const CanvasGeometry::Box& box, const Filter& filter = {});

// The reach of marks by id, as rectangles in points from the paper's corner; a mark without one
// reaches everything. A piece of a paint paints only the marks whose reach meets it.
using Reaches = std::unordered_map<std::string, Rect>;

// A full paint into a new surface of `pixelWidth` × `pixelHeight` at `scale` pixels a point, cut
// into horizontal bands on the tile rows from the paper's top, painted top first through `parallel`.
// None when the pixels cannot be had or when `cancelled` was set during the paint.
using Parallel = std::function<void(size_t count, const std::function<void(size_t)>& piece)>;
std::optional<PixelSurface> paintInBands(const PaperContent& content, const Reaches& reaches,
                                         const CanvasGeometry::Box& box, double scale, int pixelWidth,
                                         int pixelHeight, const Parallel& parallel,
                                         const std::atomic<bool>* cancelled = nullptr);

} // namespace PaperPainting

} // namespace orvi
