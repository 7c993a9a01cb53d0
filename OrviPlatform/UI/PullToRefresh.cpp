#include "OrviPlatform/UI/PullToRefresh.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>

namespace orvi {

PullToRefresh::PullToRefresh(QAbstractScrollArea* area, QWidget* indicator, Reload reload, int distance)
    : QObject(area), area_(area), viewport_(area->viewport()), indicator_(indicator),
      reload_(std::move(reload)), distance_(distance) {
    viewport_->installEventFilter(this);
    if (indicator_) {
        indicator_->hide();
    }
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    // The viewport as it was when watched: the area may be half destroyed by the time its viewport's
    // last events come here.
    if (watched != viewport_) {
        return false;
    }
    const auto y = [event] { return int(static_cast<QMouseEvent*>(event)->globalPosition().y()); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (area_->verticalScrollBar()->value() == area_->verticalScrollBar()->minimum()) {
            pullStart_ = y();
        }
        break;
    case QEvent::MouseMove:
        if (pullStart_ && y() - *pullStart_ >= distance_) {
            pullStart_.reset();
            tasks_.start(run());
        }
        break;
    case QEvent::MouseButtonRelease:
        pullStart_.reset();
        break;
    default:
        break;
    }
    return false;
}

QCoro::Task<> PullToRefresh::run() {
    if (refreshing_) {
        co_return;
    }
    refreshing_ = true;
    if (indicator_) {
        indicator_->show();
    }
    auto reload = reload_;
    co_await reload();
    refreshing_ = false;
    if (indicator_) {
        indicator_->hide();
    }
}

} // namespace orvi
