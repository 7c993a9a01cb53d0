#pragma once

#include "Orvi/Tools/HoldToClear.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace orvi {

// The round undo control of the editors' band: a tap undoes, a hold fills a ring around the icon
// and clears. The ring is wider than the 48-pt button and takes no touches. Identifier
// "canvas.undo". Main thread.
class UndoHoldToClearButton : public QWidget {
    Q_OBJECT
  public:
    static constexpr int side = 48;
    static constexpr double ringSide = 63.2;

    UndoHoldToClearButton(bool enabled, std::function<void()> undo, std::function<void()> clear,
                          std::shared_ptr<ScreenClock> clock = ScreenClock::system(),
                          QWidget* parent = nullptr);

    void setEnabled(bool enabled);
    HoldToClear& hold() const { return *hold_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QRectF buttonRect() const;

    HoldToClear* hold_;
};

} // namespace orvi
