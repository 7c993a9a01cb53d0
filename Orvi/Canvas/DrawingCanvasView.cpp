#include "Orvi/Canvas/DrawingCanvasView.h"

#include "Orvi/Canvas/CanvasModel.h"
#include "Orvi/Canvas/ModelPlacing.h"

#include <QVBoxLayout>

namespace orvi {

DrawingCanvasView::DrawingCanvasView(CanvasModel* model, std::shared_ptr<CanvasPlacing> placing,
                                     QWidget* parent)
    : QWidget(parent), model_(model),
      placing_(placing ? std::move(placing) : std::make_shared<ModelPlacing>(model)),
      surface_(new DrawingCanvasUIView) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface_);
    surface_->setPlacing(placing_);
    surface_->setModel(model_);
    surface_->resetCaches();
    follow();
}

DrawingCanvasView::~DrawingCanvasView() {
    // Closing a window whose words input holds the focus ends the writing, a change of the model
    // that comes after this view's members are gone.
    disconnect(following_);
}

void DrawingCanvasView::setModel(CanvasModel* model, std::shared_ptr<CanvasPlacing> placing) {
    model_ = model;
    placing_ = placing ? std::move(placing) : std::make_shared<ModelPlacing>(model);
    follow();
}

void DrawingCanvasView::follow() {
    disconnect(following_);
    if (model_) {
        following_ = connect(model_, &ObservableObject::changed, this, &DrawingCanvasView::refresh);
    }
    refresh();
}

void DrawingCanvasView::refresh() {
    if (surface_->model() != model_) {
        surface_->setModel(model_);
        surface_->setPlacing(placing_);
        surface_->resetCaches();
    }
    surface_->onSample = onSample;
    surface_->onPickImage = onPickImage;
    surface_->onPaperBoundsChanged = onPaperBoundsChanged;
    surface_->onPaperRendered = onPaperRendered;
    surface_->handoffID = handoffID;
    surface_->setInputBlocked(inputBlocked);
    surface_->setSampling(sampling);
    surface_->syncTextInput();
    surface_->updateAccessibility();
}

} // namespace orvi
