#include "Orvi/Canvas/Model/CanvasModel.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Canvas/LoopClosureAssist.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Usage/UsageKeys.h"

#include <QThread>

#include <algorithm>

namespace orvi {

void CanvasModel::handleInput(const std::vector<CanvasInputEvent>& events) {
    Q_ASSERT(thread() == QThread::currentThread());
    for (const auto& event : events) {
        handle(event);
    }
}

bool CanvasModel::blocked() const {
    return !document_.loaded() || hand_.isHolding() || text_.choosingTextSpot() || images_.imageTool();
}

void CanvasModel::handle(const CanvasInputEvent& event) {
    if (const auto* view = std::get_if<CanvasInputEvent::View>(&event.event)) {
        viewStep(*view);
        return;
    }
    // A held shape being dragged takes the whole touch, though the canvas holds a sticker now.
    if (shapes_.shapeGrab()) {
        if (const auto* extend = std::get_if<CanvasInputEvent::Extend>(&event.event)) {
            if (!extend->points.empty()) {
                auto point = extend->points.back();
                hand_.moveHeld(point.x - shapes_.shapeGrab()->x, point.y - shapes_.shapeGrab()->y);
                shapes_.setShapeGrab(point);
            }
        } else if (!std::holds_alternative<CanvasInputEvent::Begin>(event.event)) {
            touchOwner_ = TouchOwner::none;
            shapes_.shapeGrabEnd();
        }
        return;
    }
    // A touch ends where it began, whatever blocked the canvas or changed the tool since.
    bool ends = std::holds_alternative<CanvasInputEvent::End>(event.event);
    if (ends || std::holds_alternative<CanvasInputEvent::Cancel>(event.event)) {
        switch (std::exchange(touchOwner_, TouchOwner::none)) {
        case TouchOwner::ink:
            ends ? ink_.finishStroke() : ink_.inkCancel();
            break;
        case TouchOwner::eraser:
            erasing_.eraseInput(event);
            break;
        case TouchOwner::shape:
            shapes_.shapeInput(event);
            break;
        case TouchOwner::none:
            break;
        }
        return;
    }
    if (blocked()) {
        return;
    }
    if (const auto* begin = std::get_if<CanvasInputEvent::Begin>(&event.event)) {
        if (shapes_.shapeTool()) {
            touchOwner_ = TouchOwner::shape;
            shapes_.shapeInput(event);
        } else if (tools_.tool() == DrawingTool::eraser) {
            setup_.count(UsageCounter::tool(rawValue(DrawingTool::eraser)));
            touchOwner_ = TouchOwner::eraser;
            erasing_.eraseInput(event);
        } else if (tools_.tool() == DrawingTool::fill) {
            setup_.count(UsageCounter::fillUses);
            setup_.count(UsageCounter::tool(rawValue(DrawingTool::fill)));
            fills_.fill(begin->point);
        } else {
            touchOwner_ = TouchOwner::ink;
            ink_.inkBegin(begin->point);
        }
    } else if (const auto* extend = std::get_if<CanvasInputEvent::Extend>(&event.event)) {
        if (touchOwner_ == TouchOwner::ink) {
            ink_.inkExtend(extend->points);
        } else if (touchOwner_ == TouchOwner::eraser) {
            erasing_.eraseInput(event);
        } else if (touchOwner_ == TouchOwner::shape) {
            shapes_.shapeInput(event);
        }
    }
}

void CanvasModel::viewStep(const CanvasInputEvent::View& view) {
    view_.viewStep(view);
}

} // namespace orvi
