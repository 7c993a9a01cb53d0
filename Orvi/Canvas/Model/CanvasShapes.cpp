#include "Orvi/Canvas/Model/CanvasShapes.h"

#include "Orvi/Canvas/Model/CanvasDocument.h"
#include "Orvi/Canvas/Model/CanvasHand.h"
#include "Orvi/Canvas/Model/CanvasImages.h"
#include "Orvi/Canvas/Model/CanvasInk.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasTools.h"
#include "Orvi/Canvas/Model/CanvasWriting.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Canvas/ShapePlacement.h"
#include "OrviCore/Drawing/Brushes.h"
#include <algorithm>

namespace orvi {

namespace {

constexpr float thinnestLine = 0.001F;
constexpr float thickestLine = 0.3F;
constexpr float faintestShape = 0.03F;

} // namespace

void CanvasShapes::setShapeTool(bool on) {
    assign(shapeTool_, on);
}

void CanvasShapes::setShapeGrab(std::optional<NormalizedPoint> point) {
    assign(shapeGrab_, point);
}

void CanvasShapes::leaveShapeTool() {
    Q_ASSERT(onCanvasThread());
    if (!shapeTool_) {
        return;
    }
    if (uses_.hand.activeSticker() && uses_.hand.activeSticker()->shape) {
        uses_.hand.commitHeld();
    }
    assign(shapeTool_, false);
    assign(shapeDraft_, std::nullopt);
}

void CanvasShapes::shapeInput(const CanvasInputEvent& event) {
    std::visit(
        [&](const auto& input) {
            using Input = std::decay_t<decltype(input)>;
            if constexpr (std::is_same_v<Input, CanvasInputEvent::Begin>) {
                auto aspect = uses_.document.draft().aspectRatio();
                auto stickers = uses_.hand.pickableStickers();
                for (auto sticker = stickers.rbegin(); sticker != stickers.rend(); ++sticker) {
                    if (sticker->touchesOutline(input.point, aspect, shapePickReach, true)) {
                        uses_.hand.reopenSticker(sticker->stickerID);
                        assign(shapeGrab_, input.point);
                        return;
                    }
                }
                uses_.ink.resetSmoother();
                assign(shapeAnchor_, input.point);
                assign(shapeDraftID_, newLowerCaseUUID());
                uses_.ink.clearPoints();
                uses_.ink.syncDrawingLine();
            } else if constexpr (std::is_same_v<Input, CanvasInputEvent::Extend>) {
                if (shapeAnchor_ && !input.points.empty()) {
                    shapeDragTo(input.points.back());
                }
            } else if constexpr (std::is_same_v<Input, CanvasInputEvent::View>) {
                // The model takes the view's steps itself; none reaches a touch's owner.
            } else if constexpr (std::is_same_v<Input, CanvasInputEvent::End>) {
                finishShapeDraft();
            } else {
                assign(shapeAnchor_, std::nullopt);
                assign(shapeSnapped_, false);
                assign(shapeDraft_, std::nullopt);
            }
        },
        event.event);
}

void CanvasShapes::shapeDragTo(const NormalizedPoint& point) {
    NormalizedPoint corner{std::clamp(point.x, 0.0F, 1.0F), std::clamp(point.y, 0.0F, 1.0F)};
    auto aspect = uses_.document.draft().aspectRatio().ratio();
    auto snapped = Shapes::snapped(shapeKind_, *shapeAnchor_, corner, aspect);
    auto placement = Shapes::placement(shapeKind_, *shapeAnchor_, snapped, aspect);
    std::optional<Sticker> drafted;
    if (placement) {
        auto line = std::clamp(uses_.tools.width() * Brushes::current(uses_.tools.tool()).widthFactor,
                               thinnestLine, thickestLine);
        if (auto shape = PlacedShape::make(shapeKind_, uses_.tools.inkARGB(), line, shapeCorner_)) {
            drafted = Sticker::make(shapeDraftID_, uses_.setup.author().userID, uses_.setup.author().deviceID,
                                    "", placement->center, placement->width, placement->rotationDegrees,
                                    placement->aspectRatio, std::nullopt, std::nullopt, shape);
        }
    }
    assign(shapeDraft_, std::move(drafted));
    assign(shapeSnapped_, snapped != corner);
}

void CanvasShapes::finishShapeDraft() {
    assign(shapeAnchor_, std::nullopt);
    assign(shapeSnapped_, false);
    auto sticker = std::exchange(shapeDraft_, std::nullopt);
    if (!sticker) {
        return;
    }
    notifyChanged();
    uses_.hand.setRawPlacement(sticker);
    uses_.hand.setEditing(sticker);
    uses_.text.setTyping(false);
    uses_.hand.setActiveSticker(sticker);
    uses_.document.commitDraft(uses_.document.draft().add(*sticker));
    uses_.document.scheduleDraftSave();
    uses_.document.countRevision();
}

void CanvasShapes::shapeGrabEnd() {
    assign(shapeGrab_, std::nullopt);
    uses_.hand.commitShapeChange();
}

void CanvasShapes::adoptShapeLook(const PlacedShape& shape) {
    Q_ASSERT(onCanvasThread());
    assign(shapeKind_, shape.kind);
    assign(shapeCorner_, shape.corner);
    uses_.tools.setColorARGB(shape.argb | 0xFF000000);
    uses_.tools.setOpacity(std::clamp(static_cast<float>(shape.argb >> 24) / 255.0F, faintestShape, 1.0F));
    uses_.tools.setWidth(shape.strokeWidth /
                         std::max(Brushes::current(uses_.tools.tool()).widthFactor, thinnestLine));
}

void CanvasShapes::chooseShapeTool() {
    Q_ASSERT(onCanvasThread());
    if (uses_.text.textToolActive()) {
        uses_.text.leaveTextTool();
    }
    uses_.images.leavePictureTool();
    if (uses_.tools.tool() == DrawingTool::eraser || uses_.tools.tool() == DrawingTool::fill) {
        uses_.tools.selectTool(DrawingTool::brush);
    }
    assign(shapeTool_, true);
}

void CanvasShapes::chooseShapeKind(ShapeKind kind) {
    Q_ASSERT(onCanvasThread());
    chooseShapeTool();
    // A line never turns into a closed shape in place, nor a closed shape into a line.
    if (uses_.hand.activeSticker() && uses_.hand.activeSticker()->shape &&
        (kind == ShapeKind::line || uses_.hand.activeSticker()->shape->kind == ShapeKind::line)) {
        uses_.hand.commitHeld();
    }
    assign(shapeKind_, kind);
    if (uses_.hand.activeSticker() && uses_.hand.activeSticker()->shape) {
        uses_.hand.reshapeHeld(
            uses_.hand.activeSticker()->shape->replacing(kind, std::nullopt, std::nullopt, std::nullopt));
    }
}

void CanvasShapes::setShapeCorner(float corner) {
    Q_ASSERT(onCanvasThread());
    auto clamped = corner <= 0 ? 0.0F : std::min(corner, 1.0F);
    assign(shapeCorner_, clamped);
    if (uses_.hand.activeSticker() && uses_.hand.activeSticker()->shape) {
        uses_.hand.reshapeHeld(
            uses_.hand.activeSticker()->shape->replacing(std::nullopt, std::nullopt, std::nullopt, clamped));
    }
}

} // namespace orvi
