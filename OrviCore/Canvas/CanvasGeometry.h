#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/NormalizedPoint.h"

#include <algorithm>
#include <optional>

// Fitting the canvas into the drawing surface, the user's zoom and pan, and conversion between
// canvas-normalised coordinates and surface points.
namespace orvi::CanvasGeometry {

// A rectangle in surface points, y growing downwards.
struct Box {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool isEmpty() const { return !(std::min(width, height) > 0); }
    float centerX() const { return left + width * 0.5f; }
    float centerY() const { return top + height * 0.5f; }

    static constexpr Box empty() { return {}; }

    friend bool operator==(const Box&, const Box&) = default;
};

struct View {
    float scale = 1;
    float panX = 0;
    float panY = 0;

    friend bool operator==(const View&, const View&) = default;
};

inline constexpr float maxZoom = 4;

// 1 to maxZoom; anything not finite gives 1.
float clampedScale(float scale);
// Within what keeps a canvas side of `side` zoomed by `scale` covering its fitted place; anything
// not finite gives 0.
float clampedPan(float pan, float side, float scale);

// The canvas fitted and centred in the surface; empty for an unusable surface.
Box box(float surfaceWidth, float surfaceHeight, CanvasAspectRatio aspectRatio);
// Where the zoomed and panned canvas lies on the surface.
Box viewed(const Box& fitted, float scale, float panX, float panY);

inline float toSurfaceX(const Box& box, float x) {
    return box.left + box.width * x;
}
inline float toSurfaceY(const Box& box, float y) {
    return box.top + box.height * y;
}
inline float toSurfaceWidth(const Box& box, float length) {
    return box.width * length;
}
// Not clipped to the canvas; none on an empty box.
std::optional<NormalizedPoint> toNormalized(const Box& box, float surfaceX, float surfaceY);

// The view that keeps the canvas point under the anchor fixed while zooming to `scale`.
View zoomAbout(const Box& fitted, float anchorX, float anchorY, float startScale, float startPanX,
               float startPanY, float scale);

} // namespace orvi::CanvasGeometry
