#pragma once

#include "Orvi/Canvas/Model/FormingTail.h"
#include "Orvi/Canvas/Surface/SurfaceContact.h"
#include "Orvi/Canvas/Surface/SurfaceRouter.h"
#include "OrviCore/Canvas/CanvasTouches.h"
#include "OrviCore/Drawing/NormalizedPoint.h"

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QEvent;
class QMouseEvent;
class QPointingDevice;
class QTabletEvent;
class QTouchEvent;
class QWheelEvent;

namespace orvi {

class SurfaceCanvas;
class SurfaceWidget;

// The drawing surface's intake: touches, tablet pens, the mouse and the wheel become contacts, which
// the router sends on to the eyedropper, the placement gesture or drawing. Drawing turns them into
// touch samples for the core touch machine and hands its events to the model, leaving out palms that
// rest beside a pen, and tells the router what the model took, so that it redraws as little as it
// can. Main thread.
class SurfaceIntake {
  public:
    SurfaceIntake(SurfaceWidget& widget, const SurfaceCanvas& canvas, SurfaceRouter& router)
        : widget_(widget), canvas_(canvas), router_(router) {}
    SurfaceIntake(const SurfaceIntake&) = delete;
    SurfaceIntake& operator=(const SurfaceIntake&) = delete;

    const CanvasTouches& touches() const { return touches_; }
    CanvasTouches& touches() { return touches_; }
    size_t fingersDown() const { return fingersDown_.size(); }
    bool blocked() const { return blocked_; }
    // Blocking cancels the live touches; blocked input is taken by nothing.
    void setBlocked(bool blocked);

    bool touch(QTouchEvent* event);
    void tablet(QTabletEvent* event);
    // Each answers whether it took the event.
    bool mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void wheel(QWheelEvent* event);
    // Whether a pinch or turn of the trackpad was taken.
    std::optional<bool> nativeGesture(QEvent* event);
    // Every point now down ends as cancelled.
    void cancelLiveTouches();

    // The drawing side of a touch, also for a placement's touch that does not take the held object.
    void beginDrawing(const std::vector<SurfaceContact>& contacts);
    void moveDrawing(const std::vector<SurfaceContact>& contacts);
    void endDrawing(const std::vector<SurfaceContact>& contacts, bool cancelled);

    // The view rectangle that a change of the forming stroke can have touched.
    std::optional<QRectF> dirtyRect(const std::optional<FormingTail>& tail) const;
    std::optional<NormalizedPoint> normalized(QPointF at) const;
    // Whether a point is on the held object or near enough to take it.
    bool overHeld(QPointF at) const;

  private:
    // A live point: the device and its point id, for a fresh identity each time it goes down.
    using PointKey = std::pair<const QPointingDevice*, int64_t>;

    int64_t touchID(const PointKey& key);
    SurfaceContact contact(const PointKey& key, QPointF at, double time, std::optional<float> pressure,
                           bool pen);
    void touchesBegan(const std::vector<SurfaceContact>& contacts);
    void touchesMoved(const std::vector<SurfaceContact>& contacts);
    void touchesEnded(const std::vector<SurfaceContact>& contacts, bool cancelled);
    void forget(const std::vector<SurfaceContact>& contacts);
    void deliver(const CanvasTouches::Events& events);
    void viewTo(float scale, float panX, float panY);

    SurfaceWidget& widget_;
    const SurfaceCanvas& canvas_;
    SurfaceRouter& router_;
    CanvasTouches touches_;
    std::map<PointKey, int64_t> touchIDs_;
    int64_t nextTouchID_ = 1;
    std::set<int64_t> palms_;
    std::set<int64_t> fingersDown_;
    std::map<int64_t, SurfaceContact> live_; // every point now down, for cancelling
    bool pencilDrawing_ = false;
    bool pencilDrew_ = false;
    bool mouseDown_ = false;
    bool blocked_ = false;
};

} // namespace orvi
