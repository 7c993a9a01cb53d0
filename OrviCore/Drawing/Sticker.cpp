#include "OrviCore/Drawing/Sticker.h"

#include "OrviCore/Drawing/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi {

namespace {

bool positiveFinite(float value) {
    return std::isfinite(value) && value > 0;
}

NormalizedPoint bare(const NormalizedPoint& point) {
    return NormalizedPoint{point.x, point.y, std::nullopt, std::nullopt};
}

// A side raised to minWidth at or below it and lowered to maxWidth above it; NaN stays NaN.
float limitedSide(float width) {
    if (width <= Sticker::minWidth) {
        return Sticker::minWidth;
    }
    return width > Sticker::maxWidth ? Sticker::maxWidth : width;
}

float keptUnlessNaN(float candidate, float previous) {
    return std::isnan(candidate) ? previous : candidate;
}

// The text and shape stickers never carry a frame.
Sticker withFrameRule(Sticker sticker) {
    if (sticker.text || sticker.shape) {
        sticker.frame.reset();
    }
    sticker.center = bare(sticker.center);
    return sticker;
}

struct LocalPoint {
    float u;
    float v;
};

// The point in the sticker's own frame, canvas-width units, centred on the sticker.
LocalPoint local(const Sticker& sticker, const NormalizedPoint& point, CanvasAspectRatio canvas) {
    const float dx = point.x - sticker.center.x;
    const float dy =
        (point.y - sticker.center.y) * static_cast<float>(canvas.height) / static_cast<float>(canvas.width);
    const double theta = static_cast<double>(sticker.rotationDegrees) * std::numbers::pi / 180;
    const auto cosine = static_cast<float>(std::cos(theta));
    const auto sine = static_cast<float>(std::sin(theta));
    return {dx * cosine + dy * sine, dy * cosine - dx * sine};
}

double edgeDistance(double u, double v, const Shapes::Vertex& a, const Shapes::Vertex& b) {
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double lengthSquared = ex * ex + ey * ey;
    const double t =
        lengthSquared == 0 ? 0 : std::clamp(((u - a.x) * ex + (v - a.y) * ey) / lengthSquared, 0.0, 1.0);
    return std::hypot(u - (a.x + t * ex), v - (a.y + t * ey));
}

// Even-odd crossings of the horizontal ray from (u, v) toward larger u.
bool inside(double u, double v, const std::vector<Shapes::Vertex>& polygon) {
    bool odd = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Shapes::Vertex& a = polygon[i];
        const Shapes::Vertex& b = polygon[(i + 1) % polygon.size()];
        if ((a.y > v) != (b.y > v) && u < a.x + (v - a.y) * (b.x - a.x) / (b.y - a.y)) {
            odd = !odd;
        }
    }
    return odd;
}

} // namespace

std::optional<Sticker> Sticker::make(std::string stickerID, std::string authorUserID,
                                     std::string authorDeviceID, std::string imageID, NormalizedPoint center,
                                     float width, float rotationDegrees, float aspectRatio,
                                     std::optional<WrittenText> text, std::optional<ImageFrame> frame,
                                     std::optional<PlacedShape> shape) {
    if (!positiveFinite(aspectRatio) || !positiveFinite(width) || !std::isfinite(rotationDegrees) ||
        !std::isfinite(center.x) || !std::isfinite(center.y)) {
        return std::nullopt;
    }
    return withFrameRule(Sticker{std::move(stickerID), std::move(authorUserID), std::move(authorDeviceID),
                                 std::move(imageID), center, width, rotationDegrees, aspectRatio,
                                 std::move(text), std::move(frame), std::move(shape)});
}

float Sticker::normalizeDegrees(float degrees) {
    const float remainder = std::fmod(degrees, 360.0f);
    return remainder < 0 ? remainder + 360 : remainder;
}

bool Sticker::isCanvasFill() const {
    return hasImage() && width == 1 && rotationDegrees == 0 && center.x == 0.5f && center.y == 0.5f;
}

float Sticker::heightFraction(CanvasAspectRatio canvas) const {
    return (static_cast<float>(canvas.width) / static_cast<float>(canvas.height)) * (width / aspectRatio);
}

bool Sticker::covers(const NormalizedPoint& point, CanvasAspectRatio canvas, float margin) const {
    const LocalPoint p = local(*this, point, canvas);
    return std::abs(p.u) <= margin + width * 0.5f && std::abs(p.v) <= margin + (width / aspectRatio) * 0.5f;
}

bool Sticker::touchesOutline(const NormalizedPoint& point, CanvasAspectRatio canvas, float reach,
                             bool selectInterior) const {
    if (!shape) {
        return false;
    }
    const Shapes::Outline outline = Shapes::outline(shape->kind, width, width / aspectRatio, shape->corner);
    const LocalPoint p = local(*this, point, canvas);
    const std::vector<Shapes::Vertex>& points = outline.points;
    if (selectInterior && outline.closed && inside(p.u, p.v, points)) {
        return true;
    }
    const double limit = static_cast<double>(reach + shape->strokeWidth * 0.5f);
    const size_t edges = outline.closed ? points.size() : points.size() - std::min<size_t>(points.size(), 1);
    for (size_t i = 0; i < edges; ++i) {
        if (edgeDistance(p.u, p.v, points[i], points[(i + 1) % points.size()]) <= limit) {
            return true;
        }
    }
    return false;
}

Sticker Sticker::moved(float dx, float dy) const {
    Sticker result = *this;
    result.center.x = keptUnlessNaN(std::clamp(center.x + dx, 0.0f, 1.0f), center.x);
    result.center.y = keptUnlessNaN(std::clamp(center.y + dy, 0.0f, 1.0f), center.y);
    return withFrameRule(std::move(result));
}

Sticker Sticker::transformed(float scale, float rotation) const {
    Sticker result = *this;
    result.width = keptUnlessNaN(limitedSide(width * scale), width);
    const float turned = normalizeDegrees(rotationDegrees + rotation);
    result.rotationDegrees = std::isfinite(turned) ? turned : rotationDegrees;
    return withFrameRule(std::move(result));
}

Sticker Sticker::stretched(float scaleX, float scaleY) const {
    if (!shape || !std::isfinite(scaleX) || !std::isfinite(scaleY)) {
        return *this;
    }
    Sticker result = *this;
    result.width = keptUnlessNaN(limitedSide(width * scaleX), width);
    if (shape->kind != ShapeKind::line) {
        const float height = keptUnlessNaN(limitedSide(width / aspectRatio * scaleY), width / aspectRatio);
        result.aspectRatio = result.width / height;
    }
    result.frame.reset();
    return withFrameRule(std::move(result));
}

Sticker Sticker::replacing(const Changes& changes) const {
    Sticker result = *this;
    if (changes.center && std::isfinite(changes.center->x) && std::isfinite(changes.center->y)) {
        result.center = *changes.center;
    }
    if (changes.width && positiveFinite(*changes.width)) {
        result.width = *changes.width;
    }
    if (changes.aspectRatio && positiveFinite(*changes.aspectRatio)) {
        result.aspectRatio = *changes.aspectRatio;
    }
    if (changes.rotationDegrees && std::isfinite(*changes.rotationDegrees)) {
        result.rotationDegrees = *changes.rotationDegrees;
    }
    if (changes.imageID) {
        result.imageID = *changes.imageID;
    }
    if (changes.text) {
        result.text = *changes.text;
    }
    if (changes.frame) {
        result.frame = *changes.frame;
    }
    if (changes.shape) {
        result.shape = *changes.shape;
    }
    return withFrameRule(std::move(result));
}

} // namespace orvi
