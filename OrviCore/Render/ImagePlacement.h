#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/ImageFrame.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/RevisionEnums.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvi {

struct Sticker;

// Puts picture stickers onto pixels: at their place, size and turn, inside a rectangle with their
// frame, or the frame's border alone; and the geometry around them (where a new picture starts, how
// far a frame reaches, whether a point lies on an opaque part). Every painter restores the context's
// state, except that paintFramed leaves the interpolation at high.
namespace ImagePlacement {

// An alpha above this counts as opaque in the hit test.
inline constexpr uint8_t opaqueThreshold = 10;
// The relative frame width of the frame-style previews in the tool fan.
inline constexpr float borderOnFan = 0.12f;

// The sticker's picture centred at its place on a canvas of `width` × `height` pixels, turned by
// its rotation, with its frame when `framed`. Nothing for a size that is not finite and above 0.
void paint(DrawingContext& context, const PixelSurface& picture, const Sticker& sticker, double width,
           double height, bool framed);

// The picture stretched into `destination`, with the frame's rounded corners and border.
void paintFramed(DrawingContext& context, const PixelSurface& picture, const Rect& destination,
                 const std::optional<ImageFrame>& frame);
// The `part` of the picture (in its pixels) stretched into `destination` with the frame, drawn from
// the whole picture at the context's interpolation: one resample, where cutting the part out first
// would take two. A part has no silhouette of its own, so an outline's border is drawn as a plain
// one around it.
void paintFramedPart(DrawingContext& context, const PixelSurface& picture, const Rect& part,
                     const Rect& destination, const std::optional<ImageFrame>& frame);

// The border of a framed picture alone: the ring between `picture` (corners of `radius`) and the
// rectangle grown by `stroke`, deeper at the bottom for a polaroid, perforated for a stamp.
void paintBorder(DrawingContext& context, const Rect& picture, double radius, double stroke,
                 RevisionWire::FrameStyle style, uint32_t argb);

struct Hole {
    double x;
    double y;
    double radius;
    friend bool operator==(const Hole&, const Hole&) = default;
};
// The perforation of a stamp border on its outer rectangle (corner radius `corner`, border
// `thickness`): circles centred along the outer edge.
std::vector<Hole> stampHoles(const Rect& outer, double corner, double thickness);

// Where a new picture of `width` (fraction of the canvas width) starts: at the spot, moved wholly
// inside the canvas, and centred along any side it is larger than. No spot gives the middle.
NormalizedPoint startingCentre(std::optional<NormalizedPoint> spot, float imageAspect, float canvasAspect,
                               float width);

// How far the frame reaches beyond the picture, in fractions of the canvas width.
float borderReach(const Sticker& sticker);
// The same at the bottom, where a polaroid's band is deeper.
float frameMargin(const Sticker& sticker);

// Whether a pixel of the picture near `at` (within `radius`, at least one pixel each way) is more
// than faintly opaque. The sticker's rotation is not applied.
bool opaque(const Sticker& sticker, int imageWidth, int imageHeight,
            const std::function<uint8_t(int x, int y)>& alpha, const NormalizedPoint& at, float radius,
            CanvasAspectRatio canvas);

} // namespace ImagePlacement

} // namespace orvi
