#pragma once

#include <QAbstractButton>

namespace orvi {

// A button that draws nothing of its own: the views its layout holds, or what lies under it, are
// its face, and its whole area takes the tap.
class PlainButton : public QAbstractButton {
    Q_OBJECT
  public:
    using QAbstractButton::QAbstractButton;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orvi
