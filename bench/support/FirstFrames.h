#pragma once

// Watches every widget's events for the first painted frames of home's screen, of one of its tiles
// and of home with its pictures (every tile on screen has painted its drawing, heard from the tiles'
// `drawingPainted` signal), each noted once the frame it belongs to is done (a zero timer runs after
// the paint pass), and the first window shown; calls `done` after home's pictures. Qt alone, so
// that the library the start bench preloads into `orvi` can hold it too: the signal is found by
// name.
#include <QEvent>
#include <QSet>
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
            if (watched->objectName().startsWith("home.tile.")) {
                if (!tileSeen_) {
                    tileSeen_ = true;
                    QTimer::singleShot(0, this, [this] { tile = Clock::now(); });
                }
                hearDrawing(widget);
            }
        }
        return false;
    }

    std::optional<Clock::time_point> shown, home, tile, pictures;

  private:
    static bool insideHome(const QWidget* widget) {
        for (; widget != nullptr; widget = widget->parentWidget()) {
            if (widget->objectName() == "root.home") {
                return true;
            }
        }
        return false;
    }

    // Before the tile's first paint runs, so that this very paint is heard when it draws. Without
    // the tile's type, the signal reaches a timer of the tile's own, gone with it, which notes the
    // tile.
    void hearDrawing(QWidget* tileView) {
        if (!heard_.contains(tileView)) {
            heard_.insert(tileView);
            auto* timer = new QTimer(tileView);
            timer->setSingleShot(true);
            timer->setInterval(0);
            connect(timer, &QTimer::timeout, this, [this, tileView] { drawn(tileView); });
            connect(tileView, SIGNAL(drawingPainted()), timer, SLOT(start()));
        }
    }

    void drawn(QWidget* tileView) {
        painted_.insert(tileView);
        if (pictures) {
            return;
        }
        for (QWidget* other : tileView->window()->findChildren<QWidget*>()) {
            if (other->objectName().startsWith("home.tile.") && other->isVisible() &&
                !other->visibleRegion().isEmpty() && !painted_.contains(other)) {
                return;
            }
        }
        pictures = Clock::now();
        done_();
    }

    std::function<void()> done_;
    bool homeSeen_ = false;
    bool tileSeen_ = false;
    QSet<const QObject*> heard_;
    QSet<const QObject*> painted_;
};

} // namespace orvi::bench
