#include "OrviPlatform/App/ScenePhase.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace orvi {

ScenePhaseWatch::ScenePhaseWatch(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &ScenePhaseWatch::update);
}

bool ScenePhaseWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowStateChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Read once the event has been applied: a closing window is still visible while it closes.
        QTimer::singleShot(0, this, &ScenePhaseWatch::update);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

ScenePhase ScenePhaseWatch::derived() const {
    if (!window_ || !window_->isVisible() || window_->isMinimized()) {
        return ScenePhase::background;
    }
    switch (QGuiApplication::applicationState()) {
    case Qt::ApplicationActive:
        return ScenePhase::active;
    case Qt::ApplicationInactive:
        return ScenePhase::inactive;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        return ScenePhase::background;
    }
    return ScenePhase::inactive;
}

void ScenePhaseWatch::update() {
    if (!phase_ && (!window_ || !window_->isVisible())) {
        return; // nothing is reported before the first show
    }
    ScenePhase next = derived();
    if (phase_ == next) {
        return;
    }
    phase_ = next;
    Q_EMIT phaseChanged(next);
}

} // namespace orvi
