#include "OrviPlatform/Camera/VolumeShutter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace orvi {

namespace {

bool isShutterKey(int key) {
    return key == Qt::Key_Camera || key == Qt::Key_VolumeUp || key == Qt::Key_VolumeDown;
}

} // namespace

VolumeShutter::VolumeShutter(QWidget* host) : QObject(host), host_(host) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { pressed_.reset(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) {
            pressed_.reset();
        }
    });
}

VolumeShutter::~VolumeShutter() {
    qApp->removeEventFilter(this);
}

void VolumeShutter::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        pressed_.reset();
    }
}

bool VolumeShutter::inHostWindow(QObject* watched) const {
    if (!host_ || !host_->isVisible()) {
        return false;
    }
    if (auto* widget = qobject_cast<QWidget*>(watched)) {
        return widget->window() == host_->window();
    }
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        return window == host_->window()->windowHandle();
    }
    return false;
}

bool VolumeShutter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isShutterKey(key->key()) || !inHostWindow(watched)) {
        return false;
    }
    // The key is the shutter's, taken once however the event travels.
    if (key->isAutoRepeat()) {
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        if (enabled_) {
            pressed_ = key->key();
        }
    } else if (pressed_ == key->key()) {
        pressed_.reset();
        if (enabled_ && shoot_) {
            shoot_();
        }
    }
    return true;
}

} // namespace orvi
