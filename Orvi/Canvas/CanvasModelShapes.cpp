#include "Orvi/Canvas/CanvasModel.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Canvas/ShapePlacement.h"
#include "OrviCore/Drawing/Brushes.h"

#include <QThread>

#include <algorithm>

namespace orvi {

namespace {

constexpr float thinnestLine = 0.001F;
constexpr float thickestLine = 0.3F;
constexpr float faintestShape = 0.03F;

} // namespace

void CanvasModel::leaveShapeTool() {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!shapeTool_) {
        return;
    }
    if (activeSticker_ && activeSticker_->shape) {
        commitHeld();
    }
    assign(shapeTool_, false);
    assign(shapeDraft_, std::nullopt);
}

void CanvasModel::shapeInput(const CanvasInputEvent& event) {
    std::visit(
        [&](const auto& input) {
            using Input = std::decay_t<decltype(input)>;
            if constexpr (std::is_same_v<Input, CanvasInputEvent::Begin>) {
                auto aspect = draft_.aspectRatio();
                auto stickers = pickableStickers();
                for (auto sticker = stickers.rbegin(); sticker != stickers.rend(); ++sticker) {
                    if (sticker->touchesOutline(input.point, aspect, shapePickReach, true)) {
                        reopenSticker(sticker->stickerID);
                        assign(shapeGrab_, input.point);
                        return;
                    }
                }
                smoother_.reset();
                assign(shapeAnchor_, input.point);
                assign(shapeDraftID_, newLowerCaseUUID());
                clearPoints();
                syncDrawingLine();
            } else if constexpr (std::is_same_v<Input, CanvasInputEvent::Extend>) {
                if (shapeAnchor_ && !input.points.empty()) {
                    shapeDragTo(input.points.back());
                }
            } else if constexpr (std::is_same_v<Input, CanvasInputEvent::View>) {
                viewStep(input);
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

void CanvasModel::shapeDragTo(const NormalizedPoint& point) {
    NormalizedPoint corner{std::clamp(point.x, 0.0F, 1.0F), std::clamp(point.y, 0.0F, 1.0F)};
    auto aspect = draft_.aspectRatio().ratio();
    auto snapped = Shapes::snapped(shapeKind_, *shapeAnchor_, corner, aspect);
    auto placement = Shapes::placement(shapeKind_, *shapeAnchor_, snapped, aspect);
    std::optional<Sticker> drafted;
    if (placement) {
        auto line = std::clamp(tools_.width() * Brushes::current(tools_.tool()).widthFactor, thinnestLine,
                               thickestLine);
        if (auto shape = PlacedShape::make(shapeKind_, tools_.inkARGB(), line, shapeCorner_)) {
            drafted = Sticker::make(shapeDraftID_, author_.userID, author_.deviceID, "", placement->center,
                                    placement->width, placement->rotationDegrees, placement->aspectRatio,
                                    std::nullopt, std::nullopt, shape);
        }
    }
    assign(shapeDraft_, std::move(drafted));
    assign(shapeSnapped_, snapped != corner);
}

void CanvasModel::finishShapeDraft() {
    assign(shapeAnchor_, std::nullopt);
    assign(shapeSnapped_, false);
    auto sticker = std::exchange(shapeDraft_, std::nullopt);
    if (!sticker) {
        return;
    }
    notifyChanged();
    assign(rawPlacement_, sticker);
    assign(editing_, sticker);
    assign(typing_, false);
    setActiveSticker(sticker);
    commitDraft(draft_.add(*sticker));
    scheduleDraftSave();
    countRevision();
}

void CanvasModel::shapeGrabEnd() {
    assign(shapeGrab_, std::nullopt);
    commitShapeChange();
}

void CanvasModel::adoptShapeLook(const PlacedShape& shape) {
    Q_ASSERT(thread() == QThread::currentThread());
    assign(shapeKind_, shape.kind);
    assign(shapeCorner_, shape.corner);
    tools_.setColorARGB(shape.argb | 0xFF000000);
    tools_.setOpacity(std::clamp(static_cast<float>(shape.argb >> 24) / 255.0F, faintestShape, 1.0F));
    tools_.setWidth(shape.strokeWidth / std::max(Brushes::current(tools_.tool()).widthFactor, thinnestLine));
}

} // namespace orvi
