#pragma once

#include "Orvi/NewNote/StickerStudio/StickerCutScreenModel.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QWidget>

namespace orvi {

class CutCanvas;
class CutToolPanel;
class EditorBand;
class StatusChip;

// The cut-out editor: the band with back, undo (held: clear) and redo, the work area with the
// picture, the outline, the brush ring and the status chip, and the fan of tools over the save
// button. It draws its model and routes the touches to it; the model loads the photo when the
// screen first shows. Identifier "sticker-cut". Main thread.
class StickerCutScreen : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    // The pool outlives the screen.
    StickerCutScreen(StickerCutScreenModel::Inputs inputs, QThreadPool& pool, QWidget* parent = nullptr);
    ~StickerCutScreen() override;

    StickerCutScreenModel& model() const { return *model_; }
    // Ends the work of the screen and its model, waiting for it: for its parent while the parent is
    // still whole, and for the screen itself before it comes apart.
    void endWork() override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void refresh();
    void place();

    StickerCutScreenModel* model_;
    EditorBand* band_;
    CutCanvas* canvas_;
    StatusChip* chip_;
    QWidget* spinner_;
    CutToolPanel* panel_;
    TaskScope tasks_;
};

} // namespace orvi
