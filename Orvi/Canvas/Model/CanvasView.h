#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "OrviCore/Canvas/CanvasTouches.h"

namespace orvi {

// The view of the paper: the zoom and pan the surface reports, and the paper's width on screen.
class CanvasView : public CanvasPart {
  public:
    explicit CanvasView(const CanvasChanges& changes) : CanvasPart(changes) {}

    float scale() const { return scale_; }
    float panX() const { return panX_; }
    float panY() const { return panY_; }
    float paperWidthPoints() const { return paperWidthPoints_; }
    void setPaperWidthPoints(float points) { assign(paperWidthPoints_, points); }
    void viewStep(const CanvasInputEvent::View& view) {
        assign(scale_, view.scale);
        assign(panX_, view.panX);
        assign(panY_, view.panY);
    }

  private:
    float scale_ = 1;
    float panX_ = 0;
    float panY_ = 0;
    float paperWidthPoints_ = 0;
};

} // namespace orvi
