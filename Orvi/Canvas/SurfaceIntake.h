#pragma once

#include "Orvi/Canvas/FormingTail.h"
#include "Orvi/Canvas/SurfaceContact.h"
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

class DrawingCanvasUIView;

// The drawing surface's intake: touches, tablet pens, the mouse and the wheel become touch samples
// for the core touch machine, the eyedropper or the placement gesture, palms resting beside a pen
// are left out, and each delivery redraws as little as it can. Main thread.
class SurfaceIntake {
  public:
    explicit SurfaceIntake(DrawingCanvasUIView& view) : view_(view) {}
    SurfaceIntake(const SurfaceIntake&) = delete;
    SurfaceIntake& operator=(const SurfaceIntake&) = delete;

    const CanvasTouches& touches() const { return touches_; }
    CanvasTouches& touches() { return touches_; }
    size_t fingersDown() const { return fingersDown_.size(); }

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

    DrawingCanvasUIView& view_;
    CanvasTouches touches_;
    std::map<PointKey, int64_t> touchIDs_;
    int64_t nextTouchID_ = 1;
    std::set<int64_t> palms_;
    std::set<int64_t> fingersDown_;
    std::map<int64_t, SurfaceContact> live_; // every point now down, for cancelling
    bool pencilDrawing_ = false;
    bool pencilDrew_ = false;
    bool mouseDown_ = false;
};

} // namespace orvi
