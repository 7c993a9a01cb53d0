#pragma once

#include "Orvi/Canvas/Model/CanvasPlacing.h"

#include <QPointer>

#include <memory>

namespace orvi {

class CanvasModel;

// The canvas a drawing surface shows and edits: the canvas model, absent until one is given, and its
// placing side. Main thread.
class SurfaceCanvas {
  public:
    SurfaceCanvas();
    SurfaceCanvas(const SurfaceCanvas&) = delete;
    SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

    CanvasModel* model() const;
    CanvasPlacing& placing() const { return *placing_; }
    void setModel(CanvasModel* model);
    // Without one, nothing is ever held.
    void setPlacing(std::shared_ptr<CanvasPlacing> placing);

  private:
    QPointer<CanvasModel> model_;
    std::shared_ptr<CanvasPlacing> placing_;
};

} // namespace orvi
