#pragma once

#include "Orvi/NewNote/PhotoFraming/PhotoFramingModel.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QPointer>
#include <QWidget>

namespace orvi {

class BorderControls;
class FramingButtons;
class FramingPhotoArea;
class Sheet;

// The full screen in which a stored photo is framed: the bar with its back button and title, the photo area
// with its thirds grid and the owner's error, and at the bottom the border controls over the button
// row, or the row alone without borders. Back and Escape cancel, as the row's Cancel does. One modal
// element for assistive technologies. Identifier "photo-framing". Main thread.
class PhotoFramingView : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    static constexpr int barHeight = 56;
    static constexpr int areaInset = 16;
    static constexpr int buttonRowHeight = 96;

    // The pool outlives the view.
    PhotoFramingView(PhotoFramingModel::Inputs inputs, PhotoFramingModel::Actions actions, QThreadPool& pool,
                     QWidget* parent = nullptr);
    ~PhotoFramingView() override;

    PhotoFramingModel& model() const { return *model_; }
    // Ends the model's work, waiting for it: for the view's parent while it is still whole, and for
    // the view itself before it comes apart.
    void endWork() override { model_->endWork(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh();
    void place();
    void showColourSheet(bool shown);

    PhotoFramingModel* model_;
    FramingPhotoArea* area_;
    QWidget* error_;
    QWidget* back_;
    QWidget* title_;
    FramingButtons* buttons_;
    BorderControls* borders_ = nullptr;
    QPointer<Sheet> colourSheet_;
};

} // namespace orvi
