#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "OrviCore/Canvas/CanvasTouches.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/Sticker.h"

#include <optional>
#include <string>

namespace orvi {

class CanvasDocument;
class CanvasHand;
class CanvasImages;
class CanvasInk;
class CanvasSetup;
class CanvasTools;
class CanvasWriting;

// The shape tool: its kind and rounding, shapes dragged out by touch with their snapping, and a held
// shape picked up and dragged by its outline.
class CanvasShapes : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        CanvasTools& tools;
        CanvasHand& hand;
        CanvasInk& ink;
        CanvasWriting& text;
        CanvasImages& images;
    };

    explicit CanvasShapes(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    // How near a shape's outline a touch picks it up, in canvas widths.
    static constexpr float shapePickReach = 0.03F;

    bool shapeTool() const { return shapeTool_; }
    void setShapeTool(bool on);
    ShapeKind shapeKind() const { return shapeKind_; }
    float shapeCorner() const { return shapeCorner_; }
    void chooseShapeTool();
    void chooseShapeKind(ShapeKind kind);
    void setShapeCorner(float corner);
    bool shapeSnapped() const { return shapeSnapped_; }
    const std::optional<Sticker>& shapeDraft() const { return shapeDraft_; }
    const std::optional<NormalizedPoint>& shapeAnchor() const { return shapeAnchor_; }
    const std::string& shapeDraftID() const { return shapeDraftID_; }
    const std::optional<NormalizedPoint>& shapeGrab() const { return shapeGrab_; }
    void setShapeGrab(std::optional<NormalizedPoint> point);
    // Commits a held shape and turns the shape tool off.
    void leaveShapeTool();
    // A picked-up shape's kind, rounding, colour, opacity and line become the tool's.
    void adoptShapeLook(const PlacedShape& shape);
    // A touch of the shape tool: picks a shape up by its outline or drags a new one out.
    void shapeInput(const CanvasInputEvent& event);
    void shapeGrabEnd();

  private:
    void shapeDragTo(const NormalizedPoint& point);
    void finishShapeDraft();

    Uses uses_;
    bool shapeTool_ = false;
    ShapeKind shapeKind_ = ShapeKind::rectangle;
    float shapeCorner_ = 0;
    bool shapeSnapped_ = false;
    std::optional<Sticker> shapeDraft_;
    std::optional<NormalizedPoint> shapeAnchor_;
    std::string shapeDraftID_;
    std::optional<NormalizedPoint> shapeGrab_;
};

} // namespace orvi
