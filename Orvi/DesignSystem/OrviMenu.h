#pragma once

#include <QMenu>
#include <QPointer>

namespace orvi {

// The app's one pop-up menu: dark rounded rows in the interface face, an optional heading that is a
// text rather than a row, and a frame that always lies inside the window it opens from.
class OrviMenu : public QMenu {
    Q_OBJECT
  public:
    explicit OrviMenu(QWidget* parent);

    // A line at the top naming what the menu acts on; it takes no clicks and no focus.
    QAction* addHeading(const QString& text);
    // Opens just below `anchor`, or above it when the window has no room below.
    void popupBelow(QWidget* anchor);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPointer<QWidget> anchor_;
};

} // namespace orvi
