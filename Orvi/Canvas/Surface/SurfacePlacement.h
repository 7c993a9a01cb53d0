#pragma once

#include "Orvi/Canvas/Surface/PlacementGesture.h"
#include "Orvi/Canvas/Surface/SurfaceContact.h"
#include "OrviCore/Canvas/CanvasGeometry.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Render/DrawingContext.h"

#include <QPointF>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvi {

class SurfaceCanvas;
class SurfaceHandles;
class SurfaceIntake;
class SurfaceWidget;

// Placing things on the drawing surface: the gesture that drags, turns and scales the object in hand
// or taps on the spot, passing the rest on to drawing (pan and zoom); and the overlay of the held
// object, the pickable outlines, the shape being drafted and the centre guides. Main thread.
class SurfacePlacement {
  public:
    // Touches that do not take the held object go on to the intake's drawing; a change of the held
    // object or the text box brings the handles in line; a tap that asks for a picture goes to the
    // host's callback, which the host may set at any time.
    SurfacePlacement(SurfaceWidget& widget, const SurfaceCanvas& canvas, SurfaceIntake& intake,
                     SurfaceHandles& handles, const std::function<void()>& onPickImage)
        : widget_(widget), canvas_(canvas), intake_(intake), handles_(handles), onPickImage_(onPickImage) {}
    SurfacePlacement(const SurfacePlacement&) = delete;
    SurfacePlacement& operator=(const SurfacePlacement&) = delete;

    const std::optional<PlacementGesture>& gesture() const { return gesture_; }
    bool snapping() const { return snapping_; }

    void begin(const std::vector<SurfaceContact>& contacts);
    void move(const std::vector<SurfaceContact>& contacts);
    void end(const std::vector<SurfaceContact>& contacts, bool cancelled, double time);

    void drawHeld(DrawingContext& context, const CanvasGeometry::Box& box) const;
    void drawOverlay(DrawingContext& context, bool heldDrawn, const CanvasGeometry::Box& box) const;

  private:
    void tap(NormalizedPoint point);
    void setSnapping(bool snapping);
    void strokeStickerOutline(DrawingContext& context, const Sticker& sticker, bool selected,
                              const CanvasGeometry::Box& box) const;

    SurfaceWidget& widget_;
    const SurfaceCanvas& canvas_;
    SurfaceIntake& intake_;
    SurfaceHandles& handles_;
    const std::function<void()>& onPickImage_;
    std::optional<PlacementGesture> gesture_;
    bool snapping_ = false;
    std::optional<std::pair<double, QPointF>> lastTap_;
};

} // namespace orvi
