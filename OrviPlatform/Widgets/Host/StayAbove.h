#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <functional>
#include <vector>

class QWidget;

namespace orvi {

// Keeps the tiles over the windows that open after them on an X display. The tiles ask the window
// manager to keep them on top; a display without one (a nested or virtual X server) stacks each new window
// over everything, so the app's window, opened after the host, hid its tiles. On such a display every window
// that is mapped brings the tiles back up. Where a window manager runs, or off X, it does nothing. Main
// thread.
class StayAbove : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    // `tiles` answers the tile windows shown now.
    explicit StayAbove(std::function<std::vector<QWidget*>()> tiles, QObject* parent = nullptr);
    ~StayAbove() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void raiseTiles();

    std::function<std::vector<QWidget*>()> tiles_;
    bool watching_ = false;
    bool raising_ = false;
};

} // namespace orvi
