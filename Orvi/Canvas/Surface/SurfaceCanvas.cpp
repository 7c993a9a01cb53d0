#include "Orvi/Canvas/Surface/SurfaceCanvas.h"

#include "Orvi/Canvas/Model/CanvasModel.h"

namespace orvi {

SurfaceCanvas::SurfaceCanvas() : placing_(std::make_shared<CanvasPlacing>()) {}

CanvasModel* SurfaceCanvas::model() const {
    return model_;
}

void SurfaceCanvas::setModel(CanvasModel* model) {
    model_ = model;
}

void SurfaceCanvas::setPlacing(std::shared_ptr<CanvasPlacing> placing) {
    placing_ = placing ? std::move(placing) : std::make_shared<CanvasPlacing>();
}

} // namespace orvi
