#pragma once

#include "OrviCore/Canvas/CanvasGeometry.h"
#include "OrviCore/Drawing/NormalizedPoint.h"

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace orvi {

// One touch as the platform reported it.
struct TouchSample {
    int64_t touch; // stable from the touch's beginning to its end
    float x;       // surface points
    float y;
    double time; // seconds
    std::optional<float> pressure;
    bool pen;

    // A present pressure is brought into 0...1, a non-finite one becoming 0.
    TouchSample(int64_t touch, float x, float y, double time, std::optional<float> pressure, bool pen);

    friend bool operator==(const TouchSample&, const TouchSample&) = default;
};

// What the canvas editing model is told about the fingers and the pencil.
struct CanvasInputEvent {
    struct Begin {
        NormalizedPoint point; // time offset 0
        friend bool operator==(const Begin&, const Begin&) = default;
    };
    struct Extend {
        std::vector<NormalizedPoint> points;
        friend bool operator==(const Extend&, const Extend&) = default;
    };
    struct View {
        float scale;
        float panX;
        float panY;
        friend bool operator==(const View&, const View&) = default;
    };
    struct End {
        friend bool operator==(const End&, const End&) = default;
    };
    struct Cancel {
        friend bool operator==(const Cancel&, const Cancel&) = default;
    };

    std::variant<Begin, Extend, View, End, Cancel> event;

    static CanvasInputEvent begin(NormalizedPoint point) { return {Begin{point}}; }
    static CanvasInputEvent extend(std::vector<NormalizedPoint> points) {
        return {Extend{std::move(points)}};
    }
    static CanvasInputEvent view(float scale, float panX, float panY) { return {View{scale, panX, panY}}; }
    static CanvasInputEvent end() { return {End{}}; }
    static CanvasInputEvent cancel() { return {Cancel{}}; }

    friend bool operator==(const CanvasInputEvent&, const CanvasInputEvent&) = default;
};

// The fingers and pencil on the canvas: one touch draws, a second makes a pinch that zooms and
// pans; with `fingerMoves` a lone finger pans and only the pencil draws. The order in which touches
// come down decides, never a distance or a time.
class CanvasTouches {
  public:
    using Events = std::vector<CanvasInputEvent>;

    // The canvas fitted into the surface; the surface sets it when its size or the aspect changes.
    CanvasGeometry::Box box;
    bool fingerMoves = false;

    Events began(const std::vector<TouchSample>& samples);
    Events moved(const std::vector<TouchSample>& samples);
    Events ended(const std::vector<TouchSample>& samples);
    Events cancelled(const std::vector<TouchSample>& samples);

    // Clamped: scale 1 to 4 (1 on an empty box), pans keeping the fitted box covered.
    void setView(float scale, float panX, float panY);

    float scale() const { return scale_; }
    float panX() const { return panX_; }
    float panY() const { return panY_; }
    CanvasGeometry::Box viewedBox() const;
    bool isDrawing() const { return std::holds_alternative<Drawing>(phase_); }

  private:
    struct Drawing {
        int64_t touch;
        double startedAt;
    };
    struct Pinch {
        int64_t first;
        int64_t second;
        float startDistance;
        float startCentreX;
        float startCentreY;
        float startScale;
        float startPanX;
        float startPanY;
    };
    struct Moving {
        int64_t touch;
    };
    struct Idle {};
    // Over: further touches are ignored until every touch has lifted.
    struct Finished {};
    using Phase = std::variant<Drawing, Pinch, Moving, Idle, Finished>;

    std::optional<NormalizedPoint> point(const TouchSample& sample, double startedAt) const;
    void startStroke(const TouchSample& sample, std::optional<int64_t> moving, Events& events);
    void startPinch(int64_t held, const TouchSample& sample);
    Events pinchMoved(const Pinch& pinch);
    Events viewEvent() const;
    void idleWhenAllLifted();

    float scale_ = 1;
    float panX_ = 0;
    float panY_ = 0;
    Phase phase_ = Idle{};
    std::map<int64_t, TouchSample> down_;
};

} // namespace orvi
