#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace orvi {

// A colour with straight alpha, each channel in 0...1 (sRGB).
struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    static RGBA fromARGB(uint32_t argb);
    friend bool operator==(const RGBA&, const RGBA&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    // Shrunk by `dx` on the left and right and `dy` above and below (grown when negative).
    Rect insetBy(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// How new paint meets what is already there.
enum class BlendMode { normal, destinationOver, destinationIn, destinationOut, sourceAtop };
enum class Interpolation { none, low, medium, high };
enum class FillRule { winding, evenOdd };
enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct GradientStop {
    double offset;
    RGBA colour;
};

// The drawing calls the painters need, on Cairo, y growing downward. Beside Cairo's own graphics
// state it keeps a global alpha, the blend mode, the colours and the interpolation, saved and
// restored together with it. Used by one thread at a time.
class DrawingContext {
  public:
    explicit DrawingContext(PixelSurface& surface);
    DrawingContext(const DrawingContext&) = delete;
    DrawingContext& operator=(const DrawingContext&) = delete;
    ~DrawingContext();

    void save();
    void restore();

    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    void setInterpolation(Interpolation quality);
    void setFillColour(const RGBA& colour);
    void setStrokeColour(const RGBA& colour);
    double alpha() const { return state().alpha; }
    BlendMode blendMode() const { return state().blend; }
    Interpolation interpolation() const { return state().interpolation; }

    // Inside a layer alpha is 1 and the blend is normal; its end composites the layer with the
    // alpha, blend mode and clip in force when it began. `bounds` limits the layer's size.
    void beginLayer(std::optional<Rect> bounds = std::nullopt);
    void endLayer();
    int layerDepth() const { return static_cast<int>(layers_.size()); }

    // A layer's pixels, ended without being laid down.
    class TakenLayer {
      public:
        explicit TakenLayer(cairo_pattern_t* pattern) : pattern_(pattern) {}
        TakenLayer(TakenLayer&& other) noexcept : pattern_(std::exchange(other.pattern_, nullptr)) {}
        TakenLayer& operator=(TakenLayer&& other) noexcept {
            std::swap(pattern_, other.pattern_);
            return *this;
        }
        ~TakenLayer() { cairo_pattern_destroy(pattern_); }
        cairo_pattern_t* pattern() const { return pattern_; }

      private:
        cairo_pattern_t* pattern_;
    };
    // Ends the innermost layer as endLayer does, but hands its pixels back instead of laying them down.
    std::optional<TakenLayer> takeLayer();
    // Lays down a layer taken from a context on a surface of the same size and device space, in the same
    // user space, with the alpha and blend now in force and through `bounds`: with the same state and
    // bounds as the layer began with there, the pixels endLayer would have laid.
    void layDown(const TakenLayer& layer, std::optional<Rect> bounds);

    void translate(double x, double y);
    void rotate(double radians);
    void scale(double x, double y);
    // The most device pixels a user-space unit step spans, in any direction.
    double deviceScale() const;

    // The current path, in user space at the time each piece is added.
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void closePath();
    void addRect(const Rect& rect);
    void addEllipse(const Rect& rect);
    void addRoundedRect(const Rect& rect, double radius);
    void addPolyline(std::span<const double> xy, bool closed); // x0, y0, x1, y1, ...

    // These consume the current path.
    void fillPath(FillRule rule = FillRule::winding);
    void strokePath(double width, LineCap cap = LineCap::butt, LineJoin join = LineJoin::miter);
    void clipToPath(FillRule rule = FillRule::winding); // anti-aliased

    void fillRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    // Fills `rect` with the fill colour where the grey mask, stretched over it, paints.
    void fillThroughMask(const PixelSurface& mask, const Rect& rect);
    // Paints the whole clip; `extend` continues the end colours beyond the two circles.
    void drawRadialGradient(double centreX, double centreY, double startRadius, double endRadius,
                            std::span<const GradientStop> stops, bool extend);
    // Draws the picture upright, not tiled, stretched into `rect`. Cairo's smooth filters sample
    // too few source pixels when shrinking far, so unless the interpolation is none the picture is
    // first halved as often as `halvings` says, which keeps every source pixel in the average.
    void drawImage(const PixelSurface& image, const Rect& rect);

    // How often drawImage halves a picture drawn `width` × `height` device pixels large: as long as
    // both its sides are more than twice as long.
    static int halvings(const PixelSurface& image, double width, double height);
    // The picture halved that often, each time through the good filter, as drawImage halves it;
    // none for no halving. Drawn in place of `image`, it gives the same pixels, so a caller that
    // draws one picture at one size again and again may keep it.
    static std::optional<PixelSurface> halved(const PixelSurface& image, int times);

    cairo_t* cairo() const { return cr_; }

  private:
    struct State {
        double alpha = 1;
        BlendMode blend = BlendMode::normal;
        Interpolation interpolation = Interpolation::medium;
        RGBA fill{0, 0, 0, 1};
        RGBA stroke{0, 0, 0, 1};
    };
    State& state() { return states_.back(); }
    const State& state() const { return states_.back(); }
    void setSource(const RGBA& colour);
    // Under "destination over" into 32-bit colour or an 8-bit mask, `draw` (which consumes the path) is laid
    // behind by hand: Cairo composites every run of every row of it through pixman's slowest path. False,
    // with nothing drawn, where it cannot be.
    bool laidBehind(const RGBA& colour, void (*draw)(cairo_t*));

    cairo_t* cr_;
    std::vector<State> states_{State{}};
    std::vector<State> layers_; // the state each open layer composites with
};

} // namespace orvi
