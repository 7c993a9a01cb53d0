#pragma once

// Watches every widget's events for the first painted frames of home's screen and of one of its
// tiles, each noted once the frame it belongs to is done (a zero timer runs after the paint pass),
// and the first window shown; calls `done` after the tile's frame. Qt alone, so that the library the
// start bench preloads into `orvi` can hold it too.
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace orvi::bench {

class FirstFrames : public QObject {
  public:
    using Clock = std::chrono::steady_clock;

    explicit FirstFrames(std::function<void()> done) : done_(std::move(done)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && !shown && widget->isWindow()) {
            shown = Clock::now();
        } else if (event->type() == QEvent::Paint) {
            if (!homeSeen_ && insideHome(widget)) {
                homeSeen_ = true;
                QTimer::singleShot(0, this, [this] { home = Clock::now(); });
            }
            if (!tileSeen_ && watched->objectName().startsWith("home.tile.")) {
                tileSeen_ = true;
                QTimer::singleShot(0, this, [this] {
                    tile = Clock::now();
                    done_();
                });
            }
        }
        return false;
    }

    std::optional<Clock::time_point> shown, home, tile;

  private:
    static bool insideHome(const QWidget* widget) {
        for (; widget != nullptr; widget = widget->parentWidget()) {
            if (widget->objectName() == "root.home") {
                return true;
            }
        }
        return false;
    }

    std::function<void()> done_;
    bool homeSeen_ = false;
    bool tileSeen_ = false;
};

} // namespace orvi::bench
