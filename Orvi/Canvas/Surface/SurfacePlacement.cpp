#include "Orvi/Canvas/Surface/SurfacePlacement.h"

#include "Orvi/Canvas/Surface/PaperPainting.h"
#include "Orvi/Canvas/Surface/SurfaceCanvas.h"
#include "Orvi/Canvas/Surface/SurfaceHandles.h"
#include "Orvi/Canvas/Surface/SurfaceIntake.h"
#include "Orvi/Canvas/Surface/SurfaceWidget.h"
#include "Orvi/DesignSystem/OrviColours.h"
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
constexpr double guideReach = 0.025;

double length(QPointF vector) {
    return std::hypot(vector.x(), vector.y());
}

RGBA greenAt(double alpha) {
    RGBA colour = RGBA::fromARGB(OrviColour::accent);
    colour.alpha = alpha;
    return colour;
}

} // namespace

void SurfacePlacement::setSnapping(bool snapping) {
    if (std::exchange(snapping_, snapping) != snapping) {
        widget_.invalidateAll();
    }
}

void SurfacePlacement::begin(const std::vector<SurfaceContact>& contacts) {
    if (!canvas_.model() || contacts.empty()) {
        return;
    }
    if (!gesture_) {
        PlacementGesture gesture;
        gesture.down = contacts.front().at;
        gesture.onHeld = intake_.overHeld(gesture.down);
        gesture_ = gesture;
    }
    for (const SurfaceContact& each : contacts) {
        gesture_->locations.insert_or_assign(each.id, each.at);
    }
    gesture_->pair.reset();
    if (!gesture_->onHeld) {
        intake_.beginDrawing(contacts);
    }
}

void SurfacePlacement::move(const std::vector<SurfaceContact>& contacts) {
    if (!canvas_.model() || !gesture_) {
        return;
    }
    PlacementGesture& gesture = *gesture_;
    std::map<int64_t, QPointF> before = gesture.locations;
    for (const SurfaceContact& each : contacts) {
        if (auto found = gesture.locations.find(each.id); found != gesture.locations.end()) {
            found->second = each.at;
        }
    }
    if (!gesture.onHeld) {
        if (gesture.locations.size() >= 2 || length(contacts.front().at - gesture.down) > tapSlop) {
            gesture.moving = true;
        }
        intake_.moveDrawing(contacts);
        return;
    }
    setSnapping(true);
    const CanvasGeometry::Box box = intake_.touches().viewedBox();
    if (!(box.width > 0) || !(box.height > 0)) {
        return;
    }
    const auto moveBy = [&](QPointF d) {
        canvas_.placing().moveHeld(static_cast<float>(d.x() / box.width),
                                   static_cast<float>(d.y() / box.height));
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
                    canvas_.placing().transformHeld(static_cast<float>(scale), static_cast<float>(turn));
                }
            } else if (turn != 0) {
                canvas_.placing().transformHeld(1, static_cast<float>(turn));
            }
        }
        gesture.pair = reading;
    }
    handles_.syncTextInput();
}

void SurfacePlacement::end(const std::vector<SurfaceContact>& contacts, bool cancelled, double time) {
    if (!gesture_) {
        return;
    }
    for (const SurfaceContact& each : contacts) {
        gesture_->locations.erase(each.id);
    }
    gesture_->pair.reset();
    if (!gesture_->onHeld) {
        intake_.endDrawing(contacts, cancelled);
    }
    if (!gesture_->locations.empty()) {
        return;
    }
    const PlacementGesture gesture = *std::exchange(gesture_, std::nullopt);
    setSnapping(false);
    if (!canvas_.model()) {
        return;
    }
    if (gesture.onHeld && gesture.moving) {
        canvas_.placing().commitShapeChange();
    }
    if (cancelled || gesture.moving) {
        handles_.syncTextInput();
        return;
    }
    const std::optional<NormalizedPoint> point = intake_.normalized(gesture.down);
    if (!point) {
        handles_.syncTextInput();
        return;
    }
    if (lastTap_ && time - lastTap_->first <= doubleTapSeconds &&
        length(gesture.down - lastTap_->second) < doubleTapPoints) {
        lastTap_.reset();
        if (canvas_.placing().reopenKeyboard(*point)) {
            handles_.syncTextInput();
            return;
        }
    } else {
        lastTap_ = std::pair{time, gesture.down};
    }
    tap(*point);
    handles_.syncTextInput();
}

void SurfacePlacement::tap(NormalizedPoint point) {
    if (!canvas_.model()) {
        return;
    }
    handles_.flushTypedText();
    if (canvas_.placing().textTool() || canvas_.placing().imageTool() || canvas_.placing().shapeTool()) {
        if (canvas_.placing().placingTap(point) && onPickImage_) {
            onPickImage_();
        }
    } else if (canvas_.placing().writing()) {
        canvas_.placing().closeTextBox();
    } else {
        canvas_.placing().startTextBox(point);
    }
}

// The overlay.

void SurfacePlacement::drawHeld(DrawingContext& context, const CanvasGeometry::Box& box) const {
    const CanvasModel* model = canvas_.model();
    const std::optional<Sticker> held = model ? canvas_.placing().activeSticker(*model) : std::nullopt;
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
        TextLayout::paint(context, *held, box.width, box.height,
                          canvas_.placing().typing() && handles_.caretOn());
    } else if (const auto found = canvas_.placing().pictures().find(held->imageID);
               found != canvas_.placing().pictures().end()) {
        ImagePlacement::paint(context, *found->second, *held, box.width, box.height, true);
    }
    context.restore();
}

void SurfacePlacement::strokeStickerOutline(DrawingContext& context, const Sticker& sticker, bool selected,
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

void SurfacePlacement::drawOverlay(DrawingContext& context, bool heldDrawn,
                                   const CanvasGeometry::Box& box) const {
    if (!canvas_.model()) {
        return;
    }
    const std::optional<Sticker>& held = canvas_.placing().activeSticker(*canvas_.model());
    const bool shapes = canvas_.placing().shapeTool();
    const bool images = canvas_.placing().imageTool();
    const bool texts = canvas_.placing().textTool();
    if (shapes || images || texts) {
        for (const Sticker& sticker : canvas_.placing().pickableStickers()) {
            const bool counted = shapes   ? sticker.shape.has_value()
                                 : images ? sticker.hasImage()
                                          : sticker.text.has_value();
            if (counted && !(held && held->stickerID == sticker.stickerID)) {
                strokeStickerOutline(context, sticker, false, box);
            }
        }
    }
    if (const std::optional<Sticker> draft = canvas_.placing().shapeDraft()) {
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
