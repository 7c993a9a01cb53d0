#include "Orvi/Canvas/Model/DraftComposite.h"

#include "Orvi/Canvas/Model/PaintMarks.h"
#include "OrviCore/Canvas/CanvasGeometry.h"
#include "OrviCore/Codecs/MediaPixels.h"
#include "OrviCore/Codecs/PNGEncoder.h"
#include "OrviCore/Media/RevisionImages.h"
#include "OrviCore/Render/DrawingContext.h"

#include <cmath>

namespace orvi {

namespace {

constexpr int compositeWidth = 600;
constexpr double paperCorner = 6;
constexpr uint32_t white = 0xFFFFFFFF;

} // namespace

std::optional<std::vector<uint8_t>> renderDraftComposite(const CanvasBackground& background,
                                                         std::span<const Mark> marks,
                                                         const Pictures& pictures,
                                                         const PixelSurface* paperPhoto) {
    auto aspect = background.aspectRatio();
    auto height = static_cast<int>(
        std::round(compositeWidth * static_cast<double>(aspect.height) / static_cast<double>(aspect.width)));
    auto surface = PixelSurface::make(compositeWidth, height);
    if (!surface) {
        return std::nullopt;
    }
    auto box = CanvasGeometry::box(compositeWidth, static_cast<float>(height), aspect);
    Rect paper{box.left, box.top, box.width, box.height};
    {
        DrawingContext context(*surface);
        // The ground outside the rounded corners is opaque black, as an opaque renderer leaves it.
        context.setFillColour(RGBA::fromARGB(0xFF000000));
        context.fillRect({0, 0, compositeWidth, static_cast<double>(height)});
        context.save();
        context.addRoundedRect(paper, paperCorner);
        context.clipToPath();
        const bool photo = background.photo() && paperPhoto;
        if (!photo || !RevisionImages::hasAlpha(*paperPhoto)) {
            context.setFillColour(RGBA::fromARGB(background.colour().value_or(white)));
            context.fillRect(paper);
        }
        if (photo) {
            context.setInterpolation(Interpolation::high);
            context.drawImage(*paperPhoto, paper);
        }
        context.restore();
        paintMarks(context, marks, pictures, nullptr, box, paperCorner);
    }
    auto rgba = MediaPixels::imagePixels(surface->width(), surface->height(), *surface);
    if (!rgba) {
        return std::nullopt;
    }
    return PNGEncoder::encode(*rgba, surface->width(), surface->height());
}

} // namespace orvi
