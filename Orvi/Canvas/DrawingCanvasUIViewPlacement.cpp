// Placing things on the canvas: the gesture that drags, turns and scales the object in hand or taps
// on the spot, passing the rest on to pan and zoom; and the overlay of the held object, the
// pickable outlines, the shape being drafted and the centre guides.
#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/DrawingCanvasUIView.h"
#include "OrviCore/Render/ImagePlacement.h"
#include "OrviCore/Render/ShapePainter.h"
#include "OrviCore/Render/TextLayout.h"

#include <cmath>
#include <numbers>

namespace orvi {

namespace {

// Movement beyond which a touch is a drag, not a tap.
constexpr double tapSlop = 10;
constexpr double doubleTapSeconds = 0.3;
constexpr double doubleTapPoints = 40;
constexpr uint32_t green = 0xFFA6D96A;
constexpr double guideReach = 0.025;

double length(QPointF vector) {
    return std::hypot(vector.x(), vector.y());
}

RGBA greenAt(double alpha) {
    RGBA colour = RGBA::fromARGB(green);
    colour.alpha = alpha;
    return colour;
}

} // namespace

void DrawingCanvasUIView::setSnapping(bool snapping) {
    if (std::exchange(snapping_, snapping) != snapping) {
        invalidateAll();
    }
}

void DrawingCanvasUIView::beginPlacement(const std::vector<Contact>& contacts) {
    if (!model_ || contacts.empty()) {
        return;
    }
    if (!placement_) {
        PlacementGesture gesture;
        gesture.down = contacts.front().at;
        gesture.onHeld = overHeld(gesture.down);
        placement_ = gesture;
    }
    for (const Contact& each : contacts) {
        placement_->locations.insert_or_assign(each.id, each.at);
    }
    placement_->pair.reset();
    if (!placement_->onHeld) {
        beginDrawing(contacts);
    }
}

void DrawingCanvasUIView::movePlacement(const std::vector<Contact>& contacts) {
    if (!model_ || !placement_) {
        return;
    }
    PlacementGesture& gesture = *placement_;
    std::map<int64_t, QPointF> before = gesture.locations;
    for (const Contact& each : contacts) {
        if (auto found = gesture.locations.find(each.id); found != gesture.locations.end()) {
            found->second = each.at;
        }
    }
    if (!gesture.onHeld) {
        if (gesture.locations.size() >= 2 || length(contacts.front().at - gesture.down) > tapSlop) {
            gesture.moving = true;
        }
        moveDrawing(contacts);
        return;
    }
    setSnapping(true);
    const CanvasGeometry::Box box = touches_.viewedBox();
    if (!(box.width > 0) || !(box.height > 0)) {
        return;
    }
    const auto moveBy = [&](QPointF d) {
        placing_->moveHeld(static_cast<float>(d.x() / box.width), static_cast<float>(d.y() / box.height));
    };
    if (gesture.locations.size() == 1) {
        const auto& [id, now] = *gesture.locations.begin();
        const QPointF d = now - before[id];
        if (!gesture.moving) {
            gesture.travelled += d;
            if (length(gesture.travelled) > tapSlop) {
                gesture.moving = true;
                moveBy(gesture.travelled);
            }
        } else if (!d.isNull()) {
            moveBy(d);
        }
    } else {
        gesture.moving = true;
        auto second = gesture.locations.begin();
        const QPointF a = second->second;
        const QPointF b = (++second)->second;
        const PlacementGesture::Pair reading{(a + b) / 2, length(b - a),
                                             std::atan2(b.y() - a.y(), b.x() - a.x())};
        if (gesture.pair) {
            const PlacementGesture::Pair& last = *gesture.pair;
            if (const QPointF shift = reading.centre - last.centre; !shift.isNull()) {
                moveBy(shift);
            }
            double turn = (reading.angle - last.angle) * 180 / std::numbers::pi;
            if (turn > 180) {
                turn -= 360;
            } else if (turn < -180) {
                turn += 360;
            }
            if (last.spread > 0) {
                const double scale = reading.spread / last.spread;
                if (scale != 1 || turn != 0) {
                    placing_->transformHeld(static_cast<float>(scale), static_cast<float>(turn));
                }
            } else if (turn != 0) {
                placing_->transformHeld(1, static_cast<float>(turn));
            }
        }
        gesture.pair = reading;
    }
    syncTextInput();
}

void DrawingCanvasUIView::endPlacement(const std::vector<Contact>& contacts, bool cancelled, double time) {
    if (!placement_) {
        return;
    }
    for (const Contact& each : contacts) {
        placement_->locations.erase(each.id);
    }
    placement_->pair.reset();
    if (!placement_->onHeld) {
        endDrawing(contacts, cancelled);
    }
    if (!placement_->locations.empty()) {
        return;
    }
    const PlacementGesture gesture = *std::exchange(placement_, std::nullopt);
    setSnapping(false);
    if (!model_) {
        return;
    }
    if (gesture.onHeld && gesture.moving) {
        placing_->commitShapeChange();
    }
    if (cancelled || gesture.moving) {
        syncTextInput();
        return;
    }
    const std::optional<NormalizedPoint> point = normalized(gesture.down);
    if (!point) {
        syncTextInput();
        return;
    }
    if (lastPlacementTap_ && time - lastPlacementTap_->first <= doubleTapSeconds &&
        length(gesture.down - lastPlacementTap_->second) < doubleTapPoints) {
        lastPlacementTap_.reset();
        if (placing_->reopenKeyboard(*point)) {
            syncTextInput();
            return;
        }
    } else {
        lastPlacementTap_ = std::pair{time, gesture.down};
    }
    placementTap(*point);
    syncTextInput();
}

void DrawingCanvasUIView::placementTap(NormalizedPoint point) {
    if (!model_) {
        return;
    }
    flushTypedText();
    if (placing_->textTool() || placing_->imageTool() || placing_->shapeTool()) {
        if (placing_->placingTap(point) && onPickImage) {
            onPickImage();
        }
    } else if (placing_->writing()) {
        placing_->closeTextBox();
    } else {
        placing_->startTextBox(point);
    }
}

// The overlay.

void DrawingCanvasUIView::drawHeld(DrawingContext& context, const CanvasGeometry::Box& box) const {
    const std::optional<Sticker> held = model_ ? placing_->activeSticker(*model_) : std::nullopt;
    if (!held) {
        return;
    }
    context.save();
    context.addRoundedRect({box.left, box.top, box.width, box.height}, PaperPainting::corner);
    context.clipToPath(FillRule::winding);
    context.translate(box.left, box.top);
    if (held->shape) {
        ShapePainter::paint(context, *held, box.width, box.height);
    } else if (held->text) {
        TextLayout::paint(context, *held, box.width, box.height, placing_->typing() && caretOn_);
    } else if (const auto found = placing_->pictures().find(held->imageID);
               found != placing_->pictures().end()) {
        ImagePlacement::paint(context, *found->second, *held, box.width, box.height, true);
    }
    context.restore();
}

void DrawingCanvasUIView::strokeStickerOutline(DrawingContext& context, const Sticker& sticker, bool selected,
                                               const CanvasGeometry::Box& box) const {
    const double k = box.width * ImagePlacement::borderReach(sticker);
    const double l = box.width * sticker.width;
    const std::optional<ImageFrame>& frame = sticker.frame;
    const bool polaroid = frame && frame->style == RevisionWire::FrameStyle::polaroid && frame->hasBorder();
    const double f = polaroid ? ImageFrame::polaroidBottom : 1;
    const Rect outline{-(2 * k + l) / 2, -(l / sticker.aspectRatio) / 2 - k, 2 * k + l,
                       l / sticker.aspectRatio + k + f * k};
    context.save();
    context.translate(box.left + sticker.center.x * box.width, box.top + sticker.center.y * box.height);
    context.rotate(sticker.rotationDegrees * std::numbers::pi / 180);
    context.setStrokeColour(greenAt(selected ? 1 : 0.55));
    context.addRect(outline);
    context.strokePath(selected ? 2 : 1.5);
    if (selected) {
        context.setFillColour(greenAt(1));
        for (const auto& [x, y] : {std::pair{outline.x, outline.y},
                                   {outline.maxX(), outline.y},
                                   {outline.x, outline.maxY()},
                                   {outline.maxX(), outline.maxY()}}) {
            context.fillEllipse({x - 6, y - 6, 12, 12});
        }
    }
    context.restore();
}

void DrawingCanvasUIView::drawPlacementOverlay(DrawingContext& context, bool heldDrawn,
                                               const CanvasGeometry::Box& box) const {
    if (!model_) {
        return;
    }
    const std::optional<Sticker>& held = placing_->activeSticker(*model_);
    const bool shapes = placing_->shapeTool();
    const bool images = placing_->imageTool();
    const bool texts = placing_->textTool();
    if (shapes || images || texts) {
        for (const Sticker& sticker : placing_->pickableStickers()) {
            const bool counted = shapes   ? sticker.shape.has_value()
                                 : images ? sticker.hasImage()
                                          : sticker.text.has_value();
            if (counted && !(held && held->stickerID == sticker.stickerID)) {
                strokeStickerOutline(context, sticker, false, box);
            }
        }
    }
    if (const std::optional<Sticker> draft = placing_->shapeDraft()) {
        context.save();
        context.addRoundedRect({box.left, box.top, box.width, box.height}, PaperPainting::corner);
        context.clipToPath(FillRule::winding);
        context.translate(box.left, box.top);
        ShapePainter::paint(context, *draft, box.width, box.height);
        context.restore();
    }
    if (!held) {
        return;
    }
    if (!heldDrawn) {
        drawHeld(context, box);
    }
    strokeStickerOutline(context, *held, true, box);
    if (snapping_) {
        context.save();
        context.setStrokeColour(greenAt(0.8));
        if (std::abs(held->center.x - 0.5) <= guideReach) {
            context.moveTo(box.left + box.width * 0.5, box.top);
            context.lineTo(box.left + box.width * 0.5, box.top + box.height);
            context.strokePath(1);
        }
        if (std::abs(held->center.y - 0.5) <= guideReach) {
            context.moveTo(box.left, box.top + box.height * 0.5);
            context.lineTo(box.left + box.width, box.top + box.height * 0.5);
            context.strokePath(1);
        }
        context.restore();
    }
}

} // namespace orvi
