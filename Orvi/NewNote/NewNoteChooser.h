#pragma once

#include "Orvi/NewNote/NewNoteChooserModel.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QScrollArea;

namespace orvi {

class DrawingPacks;
class PaperStyleGrid;
class Sheet;

// The new-note panel over a dimmed screen: the header, the camera and library rows when photo
// starts are offered, the blank row with its paper-style circle, and the paper colours. The style
// grid takes the options' place; the custom swatch opens the colour sheet. Identifier "new-note".
// Main thread.
class NewNoteChooser : public QWidget {
    Q_OBJECT
  public:
    static constexpr int panelMargin = 12;

    // The book and the packs outlive the chooser.
    NewNoteChooser(ColourBook& book, std::shared_ptr<DrawingPacks> packs,
                   NewNoteChooserModel::Actions actions, QWidget* parent = nullptr);
    ~NewNoteChooser() override;

    NewNoteChooserModel& model() const { return *model_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void build();
    void refresh();
    void place();
    void showStyleGrid(bool shown);
    void showColourSheet(bool shown);
    QRect panelRect() const;

    ColourBook& book_;
    std::shared_ptr<DrawingPacks> packs_;
    NewNoteChooserModel* model_;
    QImage backdrop_;
    QWidget* panel_;
    QScrollArea* scroll_;
    QWidget* options_;
    QPointer<PaperStyleGrid> grid_;
    QPointer<Sheet> colourSheet_;
};

} // namespace orvi
