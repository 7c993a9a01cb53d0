#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <chrono>
#include <utility>
#include <vector>

namespace orvi {

namespace {

constexpr std::chrono::seconds drainPatience{60};

// While a scope waits, its owner may be going inside a widget's destructor: that widget's upkeep
// posted meanwhile (polish, layout, repaint) would reach it half gone. Such events wait until the
// scope has ended and go again then to the widgets still there; a later repaint, whose region Qt
// keeps to itself, goes again as a repaint of the whole widget. A deletion asked for before any loop
// ran waits too: Qt keeps other deletions out of a nested loop, but runs those in any, and another
// object going inside the wait (whose own scope would wait in turn, nested in this one) holds it.
class HeldWidgetUpkeep : public QObject {
  public:
    HeldWidgetUpkeep() { QCoreApplication::instance()->installEventFilter(this); }
    ~HeldWidgetUpkeep() override {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const auto& [receiver, type] : held_) {
            if (!receiver) {
                continue;
            }
            if (type == QEvent::UpdateLater) {
                static_cast<QWidget*>(receiver.data())->update();
            } else if (type == QEvent::DeferredDelete) {
                // As a deletion of that kind: at the next turn of any loop. Posted again as it was, it
                // would wait for a nested loop or the end of the program.
                QMetaObject::invokeMethod(
                    receiver, [receiver = receiver.data()] { delete receiver; }, Qt::QueuedConnection);
            } else {
                QCoreApplication::postEvent(receiver, new QEvent(type));
            }
        }
    }
    HeldWidgetUpkeep(const HeldWidgetUpkeep&) = delete;
    HeldWidgetUpkeep& operator=(const HeldWidgetUpkeep&) = delete;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        switch (event->type()) {
        case QEvent::PolishRequest:
        case QEvent::LayoutRequest:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
            if (!receiver->isWidgetType()) {
                return false;
            }
            held_.emplace_back(receiver, event->type());
            return true;
        case QEvent::DeferredDelete:
            // Only one asked for before any loop ran reaches a nested loop from outside it; those
            // asked for inside the wait are the wait's own.
            if (static_cast<const QDeferredDeleteEvent*>(event)->loopLevel() != 0) {
                return false;
            }
            held_.emplace_back(receiver, event->type());
            return true;
        default:
            return false;
        }
    }

  private:
    std::vector<std::pair<QPointer<QObject>, QEvent::Type>> held_;
};

} // namespace

TaskScope::Alive::operator bool() const {
    const auto state = state_.lock();
    return state && !state->ended;
}

TaskScope::Hold::~Hold() {
    if (state_) {
        taskEnded(*state_);
    }
}

TaskScope::TaskScope() : state_(std::make_shared<State>()) {}

TaskScope::~TaskScope() {
    end();
}

void TaskScope::end() {
    state_->ended = true;
    state_->token.cancel();
    drain();
}

void TaskScope::cancelAll() {
    // An ended scope's token stays cancelled: work started after the end must not wait on a fresh one.
    if (state_->ended) {
        return;
    }
    std::exchange(state_->token, CancellationToken()).cancel();
}

void TaskScope::drain() {
    if (state_->running == 0) {
        return;
    }
    if (QCoreApplication::instance() == nullptr) {
        // Nothing could end them: their owner's members would be freed under them.
        qFatal("a task scope went with %zu tasks running and no event loop to finish them", state_->running);
    }
    // Input waits: a press meant for the owner must not reach it half gone.
    const HeldWidgetUpkeep upkeep;
    QEventLoop loop;
    state_->draining = &loop;
    // A wait that does not end on the token, or a task that is ending its own owner (which would
    // wait for itself), would hold the owner's end for good: said by name rather than hung.
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, [running = state_->running] {
        qFatal("a task scope waited %lld s for %zu tasks to end: a wait that does not end on the scope's "
               "token, or a task that ends its own owner",
               static_cast<long long>(drainPatience.count()), running);
    });
    patience.start(drainPatience);
    while (state_->running > 0) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    state_->draining = nullptr;
}

void TaskScope::taskEnded(State& state) {
    if (--state.running > 0) {
        return;
    }
    for (auto waiter : std::exchange(state.idleWaiters, {})) {
        waiter.resume();
    }
    if (state.draining) {
        state.draining->quit();
    }
}

} // namespace orvi
