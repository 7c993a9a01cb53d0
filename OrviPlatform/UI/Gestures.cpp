#include "OrviPlatform/UI/Gestures.h"

#include "OrviPlatform/UI/Animation.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvi {

Gestures::Gestures(QWidget* widget, Handlers handlers)
    : QObject(widget), widget_(widget), handlers_(std::move(handlers)) {
    widget->installEventFilter(this);
}

void Gestures::setLongPressEnabled(bool enabled) {
    longPressEnabled_ = enabled;
}

void Gestures::setPanEnabled(bool enabled) {
    panEnabled_ = enabled;
    if (!enabled) {
        cancel();
    }
}

bool Gestures::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a quick pair
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseMove && phase_ == Phase::idle) {
            return false; // hovering
        }
        mouse->accept();
        if (event->type() == QEvent::MouseMove) {
            move(*mouse);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            release(*mouse);
        } else {
            press(*mouse);
        }
        return true;
    }
    case QEvent::Hide:
        cancel();
        return false;
    case QEvent::EnabledChange:
        if (!widget_->isEnabled()) {
            cancel();
        }
        return false;
    default:
        return false;
    }
}

void Gestures::record(const QMouseEvent& event) {
    const auto time = static_cast<int64_t>(event.timestamp());
    samples_.push_back({time, event.globalPosition()});
    // Kept: the window, and one sample before it to measure from.
    while (samples_.size() > 2 && samples_[1].time < time - velocityWindowMs) {
        samples_.pop_front();
    }
}

QPointF Gestures::velocity() const {
    if (samples_.size() < 2) {
        return {};
    }
    const Sample& last = samples_.back();
    auto from = std::ranges::find_if(
        samples_, [&](const Sample& sample) { return sample.time >= last.time - velocityWindowMs; });
    if (&*from == &last) {
        --from;
    }
    const double seconds = static_cast<double>(std::max<int64_t>(1, last.time - from->time)) / 1000;
    return (last.at - from->at) / seconds;
}

void Gestures::press(const QMouseEvent& event) {
    if (phase_ != Phase::idle || event.button() != Qt::LeftButton) {
        return;
    }
    phase_ = Phase::pressed;
    pressedAt_ = event.globalPosition();
    pressedTime_ = event.timestamp();
    samples_.clear();
    record(event);
    const uint64_t press = ++press_;
    if (longPressEnabled_) {
        AnimationClock::current().after(longPressMs, this, [this, press] {
            if (press == press_ && phase_ == Phase::pressed && longPressEnabled_) {
                phase_ = Phase::longPressed;
                if (handlers_.longPress) {
                    handlers_.longPress();
                }
            }
        });
    }
}

void Gestures::move(const QMouseEvent& event) {
    record(event);
    const QPointF translation = event.globalPosition() - pressedAt_;
    switch (phase_) {
    case Phase::pressed: {
        if (std::hypot(translation.x(), translation.y()) < slop) {
            return;
        }
        const QPointF speed = velocity();
        if (panEnabled_ && std::abs(speed.y()) < std::abs(speed.x())) {
            phase_ = Phase::panning;
            if (handlers_.panChanged) {
                handlers_.panChanged(translation.x());
            }
        } else {
            phase_ = Phase::passedOn;
            passOn(event);
        }
        return;
    }
    case Phase::panning:
        if (handlers_.panChanged) {
            handlers_.panChanged(translation.x());
        }
        return;
    case Phase::passedOn:
        sendToAncestors(event, event.globalPosition());
        return;
    case Phase::idle:
    case Phase::longPressed:
        return;
    }
}

void Gestures::release(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) {
        return;
    }
    const Phase phase = phase_;
    phase_ = Phase::idle;
    switch (phase) {
    case Phase::pressed:
        if (handlers_.tap) {
            handlers_.tap();
        }
        return;
    case Phase::panning: {
        record(event);
        const double translation = event.globalPosition().x() - pressedAt_.x();
        const double speed = velocity().x();
        if (handlers_.panEnded) {
            handlers_.panEnded(translation, speed);
        }
        return;
    }
    case Phase::passedOn:
        sendToAncestors(event, event.globalPosition());
        return;
    case Phase::idle:
    case Phase::longPressed:
        return;
    }
}

void Gestures::cancel() {
    const Phase phase = phase_;
    phase_ = Phase::idle;
    if (phase == Phase::panning && handlers_.panEnded) {
        handlers_.panEnded(0, 0);
    }
}

void Gestures::passOn(const QMouseEvent& event) {
    QMouseEvent pressed(QEvent::MouseButtonPress, {}, pressedAt_, Qt::LeftButton, Qt::LeftButton,
                        event.modifiers(), event.pointingDevice());
    pressed.setTimestamp(pressedTime_);
    sendToAncestors(pressed, pressedAt_);
    sendToAncestors(event, event.globalPosition());
}

void Gestures::sendToAncestors(const QMouseEvent& event, QPointF global) const {
    QWidget* parent = widget_->parentWidget();
    if (!parent) {
        return;
    }
    // Qt hands a mouse event on from a widget that ignores it to its parent.
    QMouseEvent copy(event.type(), parent->mapFromGlobal(global), global, event.button(), event.buttons(),
                     event.modifiers(), event.pointingDevice());
    copy.setTimestamp(event.timestamp());
    QCoreApplication::sendEvent(parent, &copy);
}

} // namespace orvi
