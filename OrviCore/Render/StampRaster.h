#pragma once

#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace orvi {

// An affine map of the plane: (x, y) to (xx·x + xy·y + x0, yx·x + yy·y + y0), as Cairo writes it.
struct Affine {
    double xx = 1;
    double yx = 0;
    double xy = 0;
    double yy = 1;
    double x0 = 0;
    double y0 = 0;
};

// Composites stamps straight into the premultiplied pixels a context draws into, with the
// arithmetic of Cairo's own "over" and a coverage of its own: a Cairo fill per stamp costs far
// more than the stamp's few pixels. Where a stamp covers a pixel fully the result is what Cairo
// gives; edges are anti-aliased from the exact distance to the outline. Paint lands as with the
// context's alpha at 1 and its blend normal, and ignores the clip: use it where both hold, or the
// clip is applied later (a layer is clipped when it ends).
class StampRaster {
  public:
    enum class Shape { disc, square };

    // None unless the context draws into 32-bit colour pixels or an 8-bit mask in memory; into a
    // mask the stamps lay down the alpha their colour would.
    static std::optional<StampRaster> of(DrawingContext& context);

    // Whether the pixels are an 8-bit mask.
    bool intoMask() const;

    // Whether a disc of `radius` about (x, y) in user space lies more than a pixel off the pixels: then
    // nothing pressed within it lands.
    bool misses(double x, double y, double radius) const;

    // The unit square (−1...1 across and down) mapped by `toUser`, in the user space the context
    // had when the raster was made: a disc inside it or the whole square; below a hardness of 1 a
    // soft disc, solid out to the hardness and fading linearly to nothing at the rim, whatever the
    // shape. `colour` is straight 0...1 sRGB with alpha, as given to the context.
    void press(const Affine& toUser, Shape shape, double hardness, const RGBA& colour);

    // Transparent pixels under user-space `bounds` (cut to the surface), and a context on them in the
    // same user space: paint gathered there lands with the context's clip when composited back.
    struct Scratch {
        PixelSurface pixels;
        std::unique_ptr<DrawingContext> context;
        int x; // where the pixels go
        int y;
    };
    // None when the bounds miss the surface or the pixels cannot be had. The pixels are in the
    // surface's own format unless `format` says otherwise.
    std::optional<Scratch> scratchUnder(const Rect& bounds,
                                        std::optional<PixelFormat> format = std::nullopt) const;
    // Composites the scratch back in place with `op` and `alpha` (normal blending by default), through
    // the clip.
    void composite(const Scratch& scratch, cairo_operator_t op = CAIRO_OPERATOR_OVER, double alpha = 1) const;
    // The same for a scratch taken as a layer clipped to user-space `clip`, as a layer of the context
    // would land. A mask's layer that no clip cuts is laid by hand, with the same arithmetic: Cairo
    // composites one-byte pixels over one-byte pixels by its slowest, general path.
    void composite(const Scratch& scratch, const Rect& clip) const;

  private:
    bool clipsNothingOf(const Scratch& scratch, const Rect& clip) const;
    StampRaster(cairo_t* cr, cairo_surface_t* surface, const Affine& toPixels);
    cairo_t* cr_;
    cairo_surface_t* surface_;
    Affine toPixels_; // user space to pixel indices
    double stretch_;  // the larger of toPixels_'s stretches
    int width_;       // of the pixels
    int height_;
};

} // namespace orvi
