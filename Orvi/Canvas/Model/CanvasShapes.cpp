#include "Orvi/Canvas/Model/CanvasShapes.h"

#include "Orvi/Canvas/Model/CanvasModel.h"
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
    if (model().hand().activeSticker() && model().hand().activeSticker()->shape) {
        model().hand().commitHeld();
    }
    assign(shapeTool_, false);
    assign(shapeDraft_, std::nullopt);
}

void CanvasShapes::shapeInput(const CanvasInputEvent& event) {
    std::visit(
        [&](const auto& input) {
            using Input = std::decay_t<decltype(input)>;
            if constexpr (std::is_same_v<Input, CanvasInputEvent::Begin>) {
                auto aspect = model().document().draft().aspectRatio();
                auto stickers = model().hand().pickableStickers();
                for (auto sticker = stickers.rbegin(); sticker != stickers.rend(); ++sticker) {
                    if (sticker->touchesOutline(input.point, aspect, shapePickReach, true)) {
                        model().hand().reopenSticker(sticker->stickerID);
                        assign(shapeGrab_, input.point);
                        return;
                    }
                }
                model().ink().resetSmoother();
                assign(shapeAnchor_, input.point);
                assign(shapeDraftID_, newLowerCaseUUID());
                model().ink().clearPoints();
                model().ink().syncDrawingLine();
            } else if constexpr (std::is_same_v<Input, CanvasInputEvent::Extend>) {
                if (shapeAnchor_ && !input.points.empty()) {
                    shapeDragTo(input.points.back());
                }
            } else if constexpr (std::is_same_v<Input, CanvasInputEvent::View>) {
                model().view().viewStep(input);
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
    auto aspect = model().document().draft().aspectRatio().ratio();
    auto snapped = Shapes::snapped(shapeKind_, *shapeAnchor_, corner, aspect);
    auto placement = Shapes::placement(shapeKind_, *shapeAnchor_, snapped, aspect);
    std::optional<Sticker> drafted;
    if (placement) {
        auto line = std::clamp(model().tools().width() * Brushes::current(model().tools().tool()).widthFactor,
                               thinnestLine, thickestLine);
        if (auto shape = PlacedShape::make(shapeKind_, model().tools().inkARGB(), line, shapeCorner_)) {
            drafted = Sticker::make(shapeDraftID_, model().setup().author().userID,
                                    model().setup().author().deviceID, "", placement->center,
                                    placement->width, placement->rotationDegrees, placement->aspectRatio,
                                    std::nullopt, std::nullopt, shape);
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
    model().hand().setRawPlacement(sticker);
    model().hand().setEditing(sticker);
    model().text().setTyping(false);
    model().hand().setActiveSticker(sticker);
    model().document().commitDraft(model().document().draft().add(*sticker));
    model().document().scheduleDraftSave();
    model().document().countRevision();
}

void CanvasShapes::shapeGrabEnd() {
    assign(shapeGrab_, std::nullopt);
    model().hand().commitShapeChange();
}

void CanvasShapes::adoptShapeLook(const PlacedShape& shape) {
    Q_ASSERT(onCanvasThread());
    assign(shapeKind_, shape.kind);
    assign(shapeCorner_, shape.corner);
    model().tools().setColorARGB(shape.argb | 0xFF000000);
    model().tools().setOpacity(
        std::clamp(static_cast<float>(shape.argb >> 24) / 255.0F, faintestShape, 1.0F));
    model().tools().setWidth(shape.strokeWidth /
                             std::max(Brushes::current(model().tools().tool()).widthFactor, thinnestLine));
}

void CanvasShapes::chooseShapeTool() {
    Q_ASSERT(onCanvasThread());
    if (model().text().textToolActive()) {
        model().text().leaveTextTool();
    }
    model().images().leavePictureTool();
    if (model().tools().tool() == DrawingTool::eraser || model().tools().tool() == DrawingTool::fill) {
        model().tools().selectTool(DrawingTool::brush);
    }
    assign(shapeTool_, true);
}

void CanvasShapes::chooseShapeKind(ShapeKind kind) {
    Q_ASSERT(onCanvasThread());
    chooseShapeTool();
    // A line never turns into a closed shape in place, nor a closed shape into a line.
    if (model().hand().activeSticker() && model().hand().activeSticker()->shape &&
        (kind == ShapeKind::line || model().hand().activeSticker()->shape->kind == ShapeKind::line)) {
        model().hand().commitHeld();
    }
    assign(shapeKind_, kind);
    if (model().hand().activeSticker() && model().hand().activeSticker()->shape) {
        model().hand().reshapeHeld(
            model().hand().activeSticker()->shape->replacing(kind, std::nullopt, std::nullopt, std::nullopt));
    }
}

void CanvasShapes::setShapeCorner(float corner) {
    Q_ASSERT(onCanvasThread());
    auto clamped = corner <= 0 ? 0.0F : std::min(corner, 1.0F);
    assign(shapeCorner_, clamped);
    if (model().hand().activeSticker() && model().hand().activeSticker()->shape) {
        model().hand().reshapeHeld(model().hand().activeSticker()->shape->replacing(
            std::nullopt, std::nullopt, std::nullopt, clamped));
    }
}

} // namespace orvi
