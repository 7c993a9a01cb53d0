// The surface's intake: touches, tablet pens, the mouse and the wheel become touch samples for the
// core touch machine, the eyedropper or the placement gesture, and each delivery redraws as little
// as it can.
#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/DrawingCanvasUIView.h"
#include "Orvi/Canvas/StrokeReach.h"
#include "Orvi/Canvas/WordsInput.h"
#include "OrviCore/Render/ImagePlacement.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>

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

int64_t DrawingCanvasUIView::touchID(const PointKey& key) {
    const auto [found, added] = touchIDs_.try_emplace(key, nextTouchID_);
    if (added) {
        ++nextTouchID_;
    }
    return found->second;
}

DrawingCanvasUIView::Contact DrawingCanvasUIView::contact(const PointKey& key, QPointF at, double time,
                                                          std::optional<float> pressure, bool pen) {
    return {touchID(key), at, time, pressure, pen};
}

bool DrawingCanvasUIView::handleTouch(QTouchEvent* event) {
    if (inputBlocked_) {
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
    std::vector<Contact> began;
    std::vector<Contact> moved;
    std::vector<std::pair<PointKey, Contact>> ended;
    for (const QEventPoint& point : event->points()) {
        const PointKey key{device, point.id()};
        // From the global position, which every source of touch events fills.
        const QPointF at = mapFromGlobal(point.globalPosition());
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
        std::vector<Contact> contacts;
        for (auto& [key, each] : ended) {
            contacts.push_back(each);
            touchIDs_.erase(key);
        }
        touchesEnded(contacts, false);
    }
    return true;
}

void DrawingCanvasUIView::tabletEvent(QTabletEvent* event) {
    // Accepted, so that Qt makes no mouse events of the pen.
    event->accept();
    if (inputBlocked_ || !finite(event->position())) {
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
            const Contact lifted = contact(key, event->position(), seconds(event), pressure, true);
            touchIDs_.erase(key);
            touchesEnded({lifted}, false);
        }
        break;
    default:
        break;
    }
}

void DrawingCanvasUIView::mousePressEvent(QMouseEvent* event) {
    // Mouse events Qt made of a touch or a pen were already taken as such.
    if (event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton ||
        !finite(event->position()) || mouseDown_) {
        QWidget::mousePressEvent(event);
        return;
    }
    mouseDown_ = true;
    const PointKey key{nullptr, mousePoint};
    touchIDs_.erase(key);
    touchesBegan({contact(key, event->position(), seconds(event), std::nullopt, false)});
}

void DrawingCanvasUIView::mouseMoveEvent(QMouseEvent* event) {
    if (!mouseDown_ || event->source() != Qt::MouseEventNotSynthesized || !finite(event->position())) {
        return;
    }
    touchesMoved({contact({nullptr, mousePoint}, event->position(), seconds(event), std::nullopt, false)});
}

void DrawingCanvasUIView::mouseReleaseEvent(QMouseEvent* event) {
    if (!mouseDown_ || event->source() != Qt::MouseEventNotSynthesized || event->button() != Qt::LeftButton) {
        return;
    }
    mouseDown_ = false;
    const PointKey key{nullptr, mousePoint};
    const QPointF at = finite(event->position()) ? event->position() : QPointF();
    const Contact lifted = contact(key, at, seconds(event), std::nullopt, false);
    touchIDs_.erase(key);
    touchesEnded({lifted}, false);
}

void DrawingCanvasUIView::cancelLiveTouches() {
    if (live_.empty()) {
        return;
    }
    std::vector<Contact> contacts;
    for (const auto& [id, each] : live_) {
        contacts.push_back(each);
    }
    std::erase_if(touchIDs_, [&](const auto& entry) { return live_.contains(entry.second); });
    mouseDown_ = false;
    touchesEnded(contacts, true);
}

void DrawingCanvasUIView::touchesBegan(const std::vector<Contact>& contacts) {
    for (const Contact& each : contacts) {
        fingersDown_.insert(each.id);
        live_.insert_or_assign(each.id, each);
    }
    if (sampling_) {
        if (!samplingTouch_) {
            samplingTouch_ = contacts.front().id;
            sampleColour(contacts.front().at);
        }
        return;
    }
    if (model_ && (placing_->isHolding(*model_) || placing_->choosingTextSpot() || placing_->imageTool())) {
        beginPlacement(contacts);
    } else if (placement_) {
        beginPlacement(contacts);
    } else {
        beginDrawing(contacts);
    }
}

void DrawingCanvasUIView::touchesMoved(const std::vector<Contact>& contacts) {
    for (const Contact& each : contacts) {
        if (live_.contains(each.id)) {
            live_.insert_or_assign(each.id, each);
        }
    }
    if (sampling_) {
        for (const Contact& each : contacts) {
            if (samplingTouch_ == each.id) {
                sampleColour(each.at);
            }
        }
        return;
    }
    if (placement_) {
        movePlacement(contacts);
    } else {
        moveDrawing(contacts);
    }
}

void DrawingCanvasUIView::touchesEnded(const std::vector<Contact>& contacts, bool cancelled) {
    for (const Contact& each : contacts) {
        fingersDown_.erase(each.id);
        live_.erase(each.id);
    }
    if (sampling_) {
        const bool ownsSample =
            std::ranges::any_of(contacts, [&](const Contact& each) { return samplingTouch_ == each.id; });
        if (cancelled || ownsSample) {
            const std::optional<Loupe> shown = std::exchange(loupe_, std::nullopt);
            samplingTouch_.reset();
            invalidateAll();
            if (!cancelled && shown && onSample) {
                onSample(shown->argb);
            }
        }
        return;
    }
    if (placement_) {
        endPlacement(contacts, cancelled, cancelled || contacts.empty() ? 0 : contacts.front().time);
    } else {
        endDrawing(contacts, cancelled);
    }
}

void DrawingCanvasUIView::beginDrawing(const std::vector<Contact>& contacts) {
    std::vector<Contact> sorted = contacts;
    std::ranges::stable_sort(sorted, {}, &Contact::time);
    std::vector<Contact> accepted;
    for (const Contact& each : sorted) {
        if (pencilDrawing_ && !each.pen) {
            palms_.insert(each.id);
        } else {
            accepted.push_back(each);
        }
    }
    const bool wasDrawing = touches_.isDrawing();
    touches_.fingerMoves = pencilDrew_ && (!model_ || model_->tool() != DrawingTool::eraser);
    std::vector<TouchSample> samples;
    for (const Contact& each : accepted) {
        samples.emplace_back(each.id, static_cast<float>(each.at.x()), static_cast<float>(each.at.y()),
                             each.time, each.pressure, each.pen);
    }
    deliver(touches_.began(samples));
    if (!wasDrawing && touches_.isDrawing()) {
        pencilDrawing_ = std::ranges::any_of(accepted, &Contact::pen);
        pencilDrew_ = pencilDrew_ || pencilDrawing_;
    }
}

void DrawingCanvasUIView::moveDrawing(const std::vector<Contact>& contacts) {
    std::vector<TouchSample> samples;
    for (const Contact& each : contacts) {
        if (!palms_.contains(each.id)) {
            samples.emplace_back(each.id, static_cast<float>(each.at.x()), static_cast<float>(each.at.y()),
                                 each.time, each.pressure, each.pen);
        }
    }
    deliver(touches_.moved(samples));
}

void DrawingCanvasUIView::endDrawing(const std::vector<Contact>& contacts, bool cancelled) {
    std::vector<TouchSample> samples;
    for (const Contact& each : contacts) {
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

void DrawingCanvasUIView::forget(const std::vector<Contact>& contacts) {
    for (const Contact& each : contacts) {
        palms_.erase(each.id);
    }
}

void DrawingCanvasUIView::deliver(const CanvasTouches::Events& events) {
    if (!model_ || events.empty()) {
        return;
    }
    const bool viewChanged = std::ranges::any_of(events, [](const CanvasInputEvent& event) {
        return std::holds_alternative<CanvasInputEvent::View>(event.event);
    });
    const std::optional<FormingTail> tail = model_->formingTail();
    const int64_t revision = model_->revision();
    const int64_t remoteRevision = placing_->remoteRevision();
    const std::optional<Sticker> held = placing_->activeSticker(*model_);
    model_->handleInput(events);
    if (!model_) {
        return;
    }
    if (viewChanged) {
        noteViewport(touches_.viewedBox());
    }
    if (held != placing_->activeSticker(*model_)) {
        syncTextInput();
        return;
    }
    if (viewChanged || viewportMoving_ || sampling_ || loupe_) {
        invalidateAll();
        updateAccessibility();
        return;
    }
    std::optional<QRectF> dirty;
    if (tail && revision == model_->revision() && remoteRevision == placing_->remoteRevision()) {
        dirty = dirtyRect(tail);
    }
    if (dirty) {
        invalidate(*dirty);
    } else {
        invalidateAll();
    }
    updateAccessibility();
}

std::optional<QRectF> DrawingCanvasUIView::dirtyRect(const std::optional<FormingTail>& tail) const {
    if (!model_ || !tail) {
        return std::nullopt;
    }
    const std::optional<Rect> bounds = model_->tailBounds(tail->id, tail->from);
    const Stroke* stroke = model_->strokeInProgress();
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

std::optional<NormalizedPoint> DrawingCanvasUIView::normalized(QPointF at) const {
    const CanvasGeometry::Box box = touches_.viewedBox();
    if (!(box.width > 0) || !(box.height > 0)) {
        return std::nullopt;
    }
    return NormalizedPoint{static_cast<float>((at.x() - box.left) / box.width),
                           static_cast<float>((at.y() - box.top) / box.height), std::nullopt, 0};
}

bool DrawingCanvasUIView::overHeld(QPointF at) const {
    const std::optional<Sticker> held = model_ ? placing_->activeSticker(*model_) : std::nullopt;
    if (!held) {
        return false;
    }
    const std::optional<NormalizedPoint> point = normalized(at);
    const CanvasGeometry::Box box = touches_.viewedBox();
    // 20 points beyond the object and its frame still take it.
    return point && held->covers(*point, model_->draft().aspectRatio(),
                                 20 / std::max(box.width, 1.0f) + ImagePlacement::frameMargin(*held));
}

void DrawingCanvasUIView::viewTo(float scale, float panX, float panY) {
    touches_.setView(scale, panX, panY);
    deliver({CanvasInputEvent::view(touches_.scale(), touches_.panX(), touches_.panY())});
}

void DrawingCanvasUIView::wheelEvent(QWheelEvent* event) {
    if (inputBlocked_ || !model_) {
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
        placing_->transformHeld(1, static_cast<float>(turn));
        syncTextInput();
        return;
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        const double factor = std::pow(notchZoom, notches.y());
        if (onHeld) {
            placing_->transformHeld(static_cast<float>(factor), 0);
            syncTextInput();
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

bool DrawingCanvasUIView::handleNativeGesture(QEvent* event) {
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    if (inputBlocked_ || !model_) {
        return false;
    }
    const bool onHeld = overHeld(gesture->position());
    if (gesture->gestureType() == Qt::ZoomNativeGesture) {
        const double factor = 1 + gesture->value();
        if (onHeld) {
            placing_->transformHeld(static_cast<float>(factor), 0);
            syncTextInput();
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
        placing_->transformHeld(1, static_cast<float>(gesture->value()));
        syncTextInput();
        return true;
    }
    return QWidget::event(event);
}

} // namespace orvi
