#include "Orvi/Canvas/Surface/SurfaceIntake.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Canvas/Surface/StrokeReach.h"
#include "Orvi/Canvas/Surface/SurfaceCanvas.h"
#include "Orvi/Canvas/Surface/SurfaceWidget.h"
#include "OrviCore/Render/ImagePlacement.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

// Mouse points share one identity while the button is held.
constexpr int64_t mousePoint = -1;
// A wheel notch pans this far; Ctrl zooms by this factor a notch.
constexpr double notchPoints = 40;
constexpr double notchZoom = 1.1;
constexpr double notchTurnDegrees = 5;

double seconds(const QInputEvent* event) {
    return static_cast<double>(event->timestamp()) / 1000;
}

bool finite(QPointF point) {
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

} // namespace

int64_t SurfaceIntake::touchID(const PointKey& key) {
    const auto [found, added] = touchIDs_.try_emplace(key, nextTouchID_);
    if (added) {
        ++nextTouchID_;
    }
    return found->second;
}

SurfaceContact SurfaceIntake::contact(const PointKey& key, QPointF at, double time,
                                      std::optional<float> pressure, bool pen) {
    return {touchID(key), at, time, pressure, pen};
}

void SurfaceIntake::setBlocked(bool blocked) {
    if (blocked_ == blocked) {
        return;
    }
    if (blocked) {
        cancelLiveTouches();
    }
    blocked_ = blocked;
}

bool SurfaceIntake::touch(QTouchEvent* event) {
    if (blocked_) {
        event->ignore();
        return false;
    }
    event->accept();
    if (event->type() == QEvent::TouchCancel) {
        cancelLiveTouches();
        return true;
    }
    const QPointingDevice* device = event->pointingDevice();
    const bool pen = device && device->type() == QInputDevice::DeviceType::Stylus;
    const double time = seconds(event);
    std::vector<SurfaceContact> began;
    std::vector<SurfaceContact> moved;
    std::vector<std::pair<PointKey, SurfaceContact>> ended;
    for (const QEventPoint& point : event->points()) {
        const PointKey key{device, point.id()};
        // From the global position, which every source of touch events fills.
        const QPointF at = widget_.widget().mapFromGlobal(point.globalPosition());
        if (point.state() == QEventPoint::State::Stationary || !finite(at)) {
            continue;
        }
        // A stylus reports its force; a finger carries none.
        std::optional<float> pressure;
        if (pen && device->capabilities().testFlag(QInputDevice::Capability::Pressure)) {
            pressure = static_cast<float>(point.pressure());
        }
        switch (point.state()) {
        case QEventPoint::State::Pressed:
            touchIDs_.erase(key);
            began.push_back(contact(key, at, time, pressure, pen));
            break;
        case QEventPoint::State::Released:
            ended.emplace_back(key, contact(key, at, time, pressure, pen));
            break;
        default:
            moved.push_back(contact(key, at, time, pressure, pen));
            break;
        }
    }
    if (!began.empty()) {
        touchesBegan(began);
    }
    if (!moved.empty()) {
        touchesMoved(moved);
    }
    if (!ended.empty()) {
        std::vector<SurfaceContact> contacts;
        for (auto& [key, each] : ended) {
            contacts.push_back(each);
            touchIDs_.erase(key);
        }
        touchesEnded(contacts, false);
    }
    return true;
}

void SurfaceIntake::tablet(QTabletEvent* event) {
    // Accepted, so that Qt makes no mouse events of the pen.
    event->accept();
    if (blocked_ || !finite(event->position())) {
        return;
    }
    const QPointingDevice* device = event->pointingDevice();
    const PointKey key{device, event->pointerType() == QPointingDevice::PointerType::Eraser ? 1 : 0};
    std::optional<float> pressure;
    if (device && device->capabilities().testFlag(QInputDevice::Capability::Pressure)) {
        pressure = static_cast<float>(event->pressure());
    }
    switch (event->type()) {
    case QEvent::TabletPress:
        touchIDs_.erase(key);
        touchesBegan({contact(key, event->position(), seconds(event), pressure, true)});
        break;
    case QEvent::TabletMove:
        // A hovering pen is not carried.
        if (touchIDs_.contains(key)) {
            touchesMoved({contact(key, event->position(), seconds(event), pressure, true)});
        }
        break;
    case QEvent::TabletRelease:
        if (touchIDs_.contains(key)) {
            const SurfaceContact lifted = contact(key, event->position(), seconds(event), pressure, true);
            touchIDs_.erase(key);
            touchesEnded({lifted}, false);
        }
        break;
    default:
        break;
    }
}

bool SurfaceIntake::mousePress(QMouseEvent* event) {
    // Mouse events Qt made of a touch or a pen were already taken as such.
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton ||
        !finite(event->position()) || mouseDown_) {
        return false;
    }
    mouseDown_ = true;
    const PointKey key{nullptr, mousePoint};
    touchIDs_.erase(key);
    touchesBegan({contact(key, event->position(), seconds(event), std::nullopt, false)});
    return true;
}

void SurfaceIntake::mouseMove(QMouseEvent* event) {
    if (!mouseDown_ || event->source() != Qt::MouseEventNotSynthesized || !finite(event->position())) {
        return;
    }
    touchesMoved({contact({nullptr, mousePoint}, event->position(), seconds(event), std::nullopt, false)});
}

void SurfaceIntake::mouseRelease(QMouseEvent* event) {
    if (!mouseDown_ || event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton) {
        return;
    }
    mouseDown_ = false;
    const PointKey key{nullptr, mousePoint};
    const QPointF at = finite(event->position()) ? event->position() : QPointF();
    const SurfaceContact lifted = contact(key, at, seconds(event), std::nullopt, false);
    touchIDs_.erase(key);
    touchesEnded({lifted}, false);
}

void SurfaceIntake::cancelLiveTouches() {
    if (live_.empty()) {
        return;
    }
    std::vector<SurfaceContact> contacts;
    for (const auto& [id, each] : live_) {
        contacts.push_back(each);
    }
    std::erase_if(touchIDs_, [&](const auto& entry) { return live_.contains(entry.second); });
    mouseDown_ = false;
    touchesEnded(contacts, true);
}

void SurfaceIntake::touchesBegan(const std::vector<SurfaceContact>& contacts) {
    for (const SurfaceContact& each : contacts) {
        fingersDown_.insert(each.id);
        live_.insert_or_assign(each.id, each);
    }
    router_.touchesBegan(contacts);
}

void SurfaceIntake::touchesMoved(const std::vector<SurfaceContact>& contacts) {
    for (const SurfaceContact& each : contacts) {
        if (live_.contains(each.id)) {
            live_.insert_or_assign(each.id, each);
        }
    }
    router_.touchesMoved(contacts);
}

void SurfaceIntake::touchesEnded(const std::vector<SurfaceContact>& contacts, bool cancelled) {
    for (const SurfaceContact& each : contacts) {
        fingersDown_.erase(each.id);
        live_.erase(each.id);
    }
    router_.touchesEnded(contacts, cancelled);
}

void SurfaceIntake::beginDrawing(const std::vector<SurfaceContact>& contacts) {
    std::vector<SurfaceContact> sorted = contacts;
    std::ranges::stable_sort(sorted, {}, &SurfaceContact::time);
    std::vector<SurfaceContact> accepted;
    for (const SurfaceContact& each : sorted) {
        if (pencilDrawing_ && !each.pen) {
            palms_.insert(each.id);
        } else {
            accepted.push_back(each);
        }
    }
    const bool wasDrawing = touches_.isDrawing();
    const CanvasModel* model = canvas_.model();
    touches_.fingerMoves = pencilDrew_ && (!model || model->tools().tool() != DrawingTool::eraser);
    std::vector<TouchSample> samples;
    for (const SurfaceContact& each : accepted) {
        samples.emplace_back(each.id, static_cast<float>(each.at.x()), static_cast<float>(each.at.y()),
                             each.time, each.pressure, each.pen);
    }
    deliver(touches_.began(samples));
    if (!wasDrawing && touches_.isDrawing()) {
        pencilDrawing_ = std::ranges::any_of(accepted, &SurfaceContact::pen);
        pencilDrew_ = pencilDrew_ || pencilDrawing_;
    }
}

void SurfaceIntake::moveDrawing(const std::vector<SurfaceContact>& contacts) {
    std::vector<TouchSample> samples;
    for (const SurfaceContact& each : contacts) {
        if (!palms_.contains(each.id)) {
            samples.emplace_back(each.id, static_cast<float>(each.at.x()), static_cast<float>(each.at.y()),
                                 each.time, each.pressure, each.pen);
        }
    }
    deliver(touches_.moved(samples));
}

void SurfaceIntake::endDrawing(const std::vector<SurfaceContact>& contacts, bool cancelled) {
    std::vector<TouchSample> samples;
    for (const SurfaceContact& each : contacts) {
        if (!palms_.contains(each.id)) {
            samples.emplace_back(each.id, static_cast<float>(each.at.x()), static_cast<float>(each.at.y()),
                                 each.time, each.pressure, each.pen);
        }
    }
    forget(contacts);
    deliver(cancelled ? touches_.cancelled(samples) : touches_.ended(samples));
    if (!touches_.isDrawing()) {
        pencilDrawing_ = false;
    }
}

void SurfaceIntake::forget(const std::vector<SurfaceContact>& contacts) {
    for (const SurfaceContact& each : contacts) {
        palms_.erase(each.id);
    }
}

void SurfaceIntake::deliver(const CanvasTouches::Events& events) {
    CanvasModel* model = canvas_.model();
    if (!model || events.empty()) {
        return;
    }
    const bool viewChanged = std::ranges::any_of(events, [](const CanvasInputEvent& event) {
        return std::holds_alternative<CanvasInputEvent::View>(event.event);
    });
    CanvasPlacing& placing = canvas_.placing();
    const std::optional<FormingTail> tail = model->ink().formingTail();
    const int64_t revision = model->document().revision();
    const int64_t remoteRevision = placing.remoteRevision();
    const std::optional<Sticker> held = placing.activeSticker(*model);
    model->handleInput(events);
    model = canvas_.model();
    if (!model) {
        return;
    }
    const bool heldChanged = held != placing.activeSticker(*model);
    std::optional<QRectF> dirty;
    if (tail && revision == model->document().revision() && remoteRevision == placing.remoteRevision()) {
        dirty = dirtyRect(tail);
    }
    router_.inputTaken(viewChanged, heldChanged, dirty);
}

std::optional<QRectF> SurfaceIntake::dirtyRect(const std::optional<FormingTail>& tail) const {
    const CanvasModel* model = canvas_.model();
    if (!model || !tail) {
        return std::nullopt;
    }
    const std::optional<Rect> bounds = model->ink().tailBounds(tail->id, tail->from);
    const Stroke* stroke = model->ink().strokeInProgress();
    if (!bounds || !stroke) {
        return std::nullopt;
    }
    const std::optional<float> reach = strokeReach(*stroke);
    const CanvasGeometry::Box box = touches_.viewedBox();
    if (!reach || !(box.width > 0) || !(box.height > 0)) {
        return std::nullopt;
    }
    // The null rectangle of a tail without points leaves the union to the other.
    const auto unite = [](const Rect& a, const Rect& b) {
        if (!(a.width >= 0)) {
            return b;
        }
        if (!(b.width >= 0)) {
            return a;
        }
        const double x = std::min(a.x, b.x);
        const double y = std::min(a.y, b.y);
        return Rect{x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y};
    };
    const Rect both = unite(tail->bounds, *bounds);
    if (!(both.width >= 0) || !std::isfinite(both.x) || !std::isfinite(both.y)) {
        return std::nullopt;
    }
    const double grow = *reach * box.width + 2;
    return QRectF(both.x * box.width + box.left, both.y * box.height + box.top, both.width * box.width,
                  both.height * box.height)
        .adjusted(-grow, -grow, grow, grow);
}

std::optional<NormalizedPoint> SurfaceIntake::normalized(QPointF at) const {
    const CanvasGeometry::Box box = touches_.viewedBox();
    if (!(box.width > 0) || !(box.height > 0)) {
        return std::nullopt;
    }
    return NormalizedPoint{static_cast<float>((at.x() - box.left) / box.width),
                           static_cast<float>((at.y() - box.top) / box.height), std::nullopt, 0};
}

bool SurfaceIntake::overHeld(QPointF at) const {
    const CanvasModel* model = canvas_.model();
    const std::optional<Sticker> held = model ? canvas_.placing().activeSticker(*model) : std::nullopt;
    if (!held) {
        return false;
    }
    const std::optional<NormalizedPoint> point = normalized(at);
    const CanvasGeometry::Box box = touches_.viewedBox();
    // 20 points beyond the object and its frame still take it.
    return point && held->covers(*point, model->document().draft().aspectRatio(),
                                 20 / std::max(box.width, 1.0f) + ImagePlacement::frameMargin(*held));
}

void SurfaceIntake::viewTo(float scale, float panX, float panY) {
    touches_.setView(scale, panX, panY);
    deliver({CanvasInputEvent::view(touches_.scale(), touches_.panX(), touches_.panY())});
}

void SurfaceIntake::wheel(QWheelEvent* event) {
    if (blocked_ || !canvas_.model()) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF notches = QPointF(event->angleDelta()) / 120;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool onHeld = overHeld(event->position());
    if (onHeld && modifiers.testFlag(Qt::AltModifier)) {
        // Alt turns the angle delta into the horizontal one.
        const double turn = (notches.y() != 0 ? notches.y() : notches.x()) * notchTurnDegrees;
        canvas_.placing().transformHeld(1, static_cast<float>(turn));
        router_.heldTransformed();
        return;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        const double factor = std::pow(notchZoom, notches.y());
        if (onHeld) {
            canvas_.placing().transformHeld(static_cast<float>(factor), 0);
            router_.heldTransformed();
            return;
        }
        const CanvasGeometry::View view = CanvasGeometry::zoomAbout(
            touches_.box, static_cast<float>(event->position().x()),
            static_cast<float>(event->position().y()), touches_.scale(), touches_.panX(), touches_.panY(),
            static_cast<float>(touches_.scale() * factor));
        viewTo(view.scale, view.panX, view.panY);
        return;
    }
    QPointF shift = event->pixelDelta().isNull() ? notches * notchPoints : QPointF(event->pixelDelta());
    if (modifiers.testFlag(Qt::ShiftModifier) && shift.x() == 0) {
        shift = {shift.y(), 0};
    }
    viewTo(touches_.scale(), static_cast<float>(touches_.panX() + shift.x()),
           static_cast<float>(touches_.panY() + shift.y()));
}

std::optional<bool> SurfaceIntake::nativeGesture(QEvent* event) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (blocked_ || !canvas_.model()) {
        return false;
    }
    const bool onHeld = overHeld(gesture->position());
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
        const double factor = 1 + gesture->value();
        if (onHeld) {
            canvas_.placing().transformHeld(static_cast<float>(factor), 0);
            router_.heldTransformed();
        } else {
            const CanvasGeometry::View view = CanvasGeometry::zoomAbout(
                touches_.box, static_cast<float>(gesture->position().x()),
                static_cast<float>(gesture->position().y()), touches_.scale(), touches_.panX(),
                touches_.panY(), static_cast<float>(touches_.scale() * factor));
            viewTo(view.scale, view.panX, view.panY);
        }
        return true;
    }
    if (gesture->gestureType() == Qt::RotateNativeGesture && onHeld) {
        canvas_.placing().transformHeld(1, static_cast<float>(gesture->value()));
        router_.heldTransformed();
        return true;
    }
    return std::nullopt;
}

} // namespace orvi
