#include "Orvi/Canvas/Surface/PaperPainting.h"

#include "OrviCore/Drawing/ResolvedStyles.h"
#include "OrviCore/Media/RevisionImages.h"

#include <cmath>
#include <cstring>

namespace orvi::PaperPainting {

namespace {

constexpr uint32_t white = 0xFFFFFFFF;

Rect rectOf(const CanvasGeometry::Box& box) {
    return {box.left, box.top, box.width, box.height};
}

void clipToPaper(DrawingContext& context, const CanvasGeometry::Box& box) {
    context.addRoundedRect(rectOf(box), corner);
    context.clipToPath(FillRule::winding);
}

bool meets(const Rect& a, const Rect& b) {
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

} // namespace

void paintGround(DrawingContext& context, const CanvasBackground& background, const PixelSurface* photo,
                 const CanvasGeometry::Box& box) {
    context.save();
    clipToPaper(context, box);
    const bool shownPhoto = background.photo() && photo;
    if (const std::optional<uint32_t> colour = background.colour()) {
        context.setFillColour(RGBA::fromARGB(*colour));
        context.fillRect(rectOf(box));
    } else if (!shownPhoto || !RevisionImages::hasAlpha(*photo)) {
        // A photo with transparent parts lets the backdrop show through them.
        context.setFillColour(RGBA::fromARGB(white));
        context.fillRect(rectOf(box));
    }
    if (shownPhoto) {
        context.setInterpolation(Interpolation::high);
        context.drawImage(*photo, rectOf(box));
    }
    context.restore();
}

void paintMarks(DrawingContext& context, std::span<const Mark> marks, const Pictures& pictures,
                const CanvasGeometry::Box& box, const Filter& filter) {
    orvi::paintMarks(context, marks, pictures, filter, box, corner);
}

void paint(DrawingContext& context, const PaperContent& content, const CanvasGeometry::Box& box,
           const Filter& filter) {
    paintGround(context, content.drawing.background, content.photo.get(), box);
    paintMarks(context, content.drawing.marks, content.pictures, box, filter);
}

std::optional<PixelSurface> paintInBands(const PaperContent& content, const Reaches& reaches,
                                         const CanvasGeometry::Box& box, double scale, int pixelWidth,
                                         int pixelHeight, const Parallel& parallel,
                                         const std::atomic<bool>* cancelled) {
    std::optional<PixelSurface> target = PixelSurface::make(pixelWidth, pixelHeight);
    if (!target) {
        return std::nullopt;
    }
    // Band edges on the tile rows of the paper, in pixels, a band a row: the pool hands them out
    // top first as threads come free, so a row thick with ink does not hold up a thread's whole
    // share while the others wait. (Edges between the tile rows leave strokes they cut more than a
    // level away from one pass, so the edges stay where the tiles' are.)
    constexpr double tilePoints = 256;
    std::vector<int> edges{0};
    for (double y = box.top + tilePoints; y * scale < pixelHeight; y += tilePoints) {
        if (y > 0) {
            edges.push_back(static_cast<int>(std::round(y * scale)));
        }
    }
    edges.push_back(pixelHeight);
    const size_t count = edges.size() - 1;
    const std::vector<Mark> marks = resolvedStyles(content.drawing.marks);
    std::atomic<bool> failed = false;
    const auto paintBand = [&](size_t band) {
        const int top = edges[band];
        const int height = edges[band + 1] - top;
        if (height <= 0) {
            return;
        }
        std::optional<PixelSurface> piece = PixelSurface::make(pixelWidth, height);
        if (!piece) {
            failed = true;
            return;
        }
        {
            DrawingContext context(*piece);
            context.translate(0, -top);
            context.scale(scale, scale);
            const Rect seen{-box.left, top / scale - box.top, pixelWidth / scale, height / scale};
            paintGround(context, content.drawing.background, content.photo.get(), box);
            paintMarks(context, marks, content.pictures, box, [&](const Mark& mark) {
                if (cancelled && cancelled->load(std::memory_order_relaxed)) {
                    return false;
                }
                const auto reach = reaches.find(mark.id());
                return reach == reaches.end() || meets(reach->second, seen);
            });
        }
        const std::span<const uint8_t> from = piece->bytes();
        const std::span<uint8_t> to = target->bytes();
        for (int row = 0; row < height; ++row) {
            std::memcpy(to.data() + static_cast<size_t>(top + row) * static_cast<size_t>(target->stride()),
                        from.data() + static_cast<size_t>(row) * static_cast<size_t>(piece->stride()),
                        static_cast<size_t>(pixelWidth) * 4);
        }
    };
    if (parallel && count > 1) {
        parallel(count, paintBand);
    } else {
        for (size_t band = 0; band < count; ++band) {
            paintBand(band);
        }
    }
    target->markDirty();
    if (failed || (cancelled && cancelled->load())) {
        return std::nullopt;
    }
    return target;
}

} // namespace orvi::PaperPainting
