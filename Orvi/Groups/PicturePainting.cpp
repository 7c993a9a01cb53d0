#include "Orvi/Groups/PicturePainting.h"

#include "OrviCore/Codecs/PNGEncoder.h"
#include "OrviCore/Render/DrawingContext.h"

#include <vector>

namespace orvi::PicturePainting {

void drawPictureStroke(uint32_t argb, std::span<const PicturePoint> points, double width,
                       DrawingContext& context, double side) {
    if (points.empty()) {
        return;
    }
    const RGBA colour = RGBA::fromARGB(argb);
    const double lineWidth = width * side;
    if (points.size() == 1) {
        context.setFillColour(colour);
        context.fillEllipse(
            {side * points[0].x - lineWidth / 2, side * points[0].y - lineWidth / 2, lineWidth, lineWidth});
        return;
    }
    std::vector<double> xy;
    xy.reserve(points.size() * 2);
    for (const PicturePoint& point : points) {
        xy.push_back(point.x * side);
        xy.push_back(point.y * side);
    }
    context.setStrokeColour(colour);
    context.addPolyline(xy, false);
    context.strokePath(lineWidth, LineCap::round, LineJoin::round);
}

void paintPicture(DrawingContext& context, std::span<const PictureStroke> strokes, double side) {
    context.setFillColour({1, 1, 1, 1});
    context.fillRect({0, 0, side, side});
    for (const PictureStroke& stroke : strokes) {
        drawPictureStroke(stroke.argb, stroke.points, stroke.width, context, side);
    }
}

QByteArray renderPicturePNG(std::span<const PictureStroke> strokes, int side) {
    auto surface = PixelSurface::make(side, side, PixelFormat::rgb24);
    if (!surface) {
        return {};
    }
    {
        DrawingContext context(*surface);
        paintPicture(context, strokes, side);
    }
    // Cairo keeps each pixel as one native 0x..RRGGBB word; the PNG takes three bytes a pixel.
    const std::span<const uint8_t> rows = std::as_const(*surface).bytes();
    std::vector<uint8_t> rgb(static_cast<size_t>(side) * static_cast<size_t>(side) * 3);
    uint8_t* out = rgb.data();
    for (int y = 0; y < side; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(rows.data() + static_cast<size_t>(y) * surface->stride());
        for (int x = 0; x < side; ++x) {
            const uint32_t pixel = row[x];
            *out++ = static_cast<uint8_t>(pixel >> 16);
            *out++ = static_cast<uint8_t>(pixel >> 8);
            *out++ = static_cast<uint8_t>(pixel);
        }
    }
    const auto png = PNGEncoder::encodeRGB(rgb, side, side);
    if (!png) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char*>(png->data()), static_cast<qsizetype>(png->size()));
}

} // namespace orvi::PicturePainting
