#pragma once

#include <QColor>
#include <QWidget>

namespace orvi {

// An indeterminate progress mark: an open arc of a circle `side` points across.
class OrviSpinner : public QWidget {
    Q_OBJECT
  public:
    OrviSpinner(int side, QColor colour, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
};

} // namespace orvi
