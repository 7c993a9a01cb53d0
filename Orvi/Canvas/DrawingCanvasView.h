#pragma once

#include "Orvi/Canvas/CanvasPlacing.h"
#include "Orvi/Canvas/DrawingCanvasUIView.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orvi {

class CanvasModel;

// Where the drawing screen places the surface, wired to one canvas model: it copies the screen's
// callbacks, eyedropper mode, input blocking and handoff id into the surface and brings the surface
// in line with the model after every change of either.
class DrawingCanvasView : public QWidget {
    Q_OBJECT
  public:
    // Without a placing side of its own, the model's.
    explicit DrawingCanvasView(CanvasModel* model, std::shared_ptr<CanvasPlacing> placing = nullptr,
                               QWidget* parent = nullptr);
    ~DrawingCanvasView() override;

    CanvasModel* model() const { return model_; }
    // Another model drops every cache of the surface; the same one keeps them.
    void setModel(CanvasModel* model, std::shared_ptr<CanvasPlacing> placing = nullptr);
    DrawingCanvasUIView* surface() const { return surface_; }

    std::function<void(uint32_t)> onSample;
    std::function<void()> onPickImage;
    std::function<void(QRectF)> onPaperBoundsChanged;
    DrawingCanvasUIView::PaperRendered onPaperRendered;
    bool sampling = false;
    bool inputBlocked = false;
    std::optional<QUuid> handoffID;

    // Copies the fields into the surface and syncs it with the model.
    void refresh();

  private:
    void follow();

    QPointer<CanvasModel> model_;
    std::shared_ptr<CanvasPlacing> placing_;
    DrawingCanvasUIView* surface_;
    QMetaObject::Connection following_;
};

} // namespace orvi
