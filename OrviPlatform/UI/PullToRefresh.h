#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWidget;

namespace orvi {

// Reloads a scrolling list when it is pulled down past its top: a press while the list stands at its
// top, then a drag of `distance` points downwards. One reload runs at a time; `indicator` shows
// until it ends. Main thread.
class PullToRefresh : public QObject, public HeldWork {
    Q_OBJECT
  public:
    using Reload = std::function<QCoro::Task<>()>;
    static constexpr int defaultDistance = 64;

    PullToRefresh(QAbstractScrollArea* area, QWidget* indicator, Reload reload,
                  int distance = defaultDistance);

    bool refreshing() const { return refreshing_; }
    void endWork() override { tasks_.end(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QCoro::Task<> run();

    QAbstractScrollArea* area_;
    QWidget* viewport_;
    QPointer<QWidget> indicator_;
    Reload reload_;
    int distance_;
    std::optional<int> pullStart_;
    bool refreshing_ = false;
    TaskScope tasks_;
};

} // namespace orvi
