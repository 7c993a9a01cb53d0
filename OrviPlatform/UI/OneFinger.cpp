#include "OrviPlatform/UI/OneFinger.h"

#include <QMouseEvent>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWidget>

namespace orvi {

OneFinger::OneFinger(QWidget* widget, Handlers handlers)
    : QObject(widget), widget_(widget), handlers_(std::move(handlers)) {
    widget->setAttribute(Qt::WA_AcceptTouchEvents);
    widget->installEventFilter(this);
}

void OneFinger::press(QPointF at) {
    if (down_) {
        return;
    }
    down_ = true;
    handlers_.down(at);
}

void OneFinger::move(QPointF at) {
    if (down_) {
        handlers_.moved(at);
    }
}

void OneFinger::lift() {
    if (down_) {
        down_ = false;
        touch_.reset();
        handlers_.lifted();
    }
}

bool OneFinger::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Mouse events Qt made of a touch or a pen were taken as such already.
        if (mouse->source() != Qt::MouseEventNotSynthesized) {
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            press(mouse->position());
        } else if (event->type() == QEvent::MouseMove) {
            move(mouse->position());
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            lift();
        }
        return true;
    }
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: {
        auto* pen = static_cast<QTabletEvent*>(event);
        pen->accept(); // so that Qt makes no mouse events of the pen
        if (event->type() == QEvent::TabletPress) {
            press(pen->position());
        } else if (event->type() == QEvent::TabletMove) {
            move(pen->position());
        } else {
            lift();
        }
        return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        for (const QEventPoint& point : touch->points()) {
            const QPointF at = widget_->mapFromGlobal(point.globalPosition());
            if (point.state() == QEventPoint::State::Pressed && !down_) {
                touch_ = point.id();
                press(at);
            } else if (touch_ == point.id() && point.state() == QEventPoint::State::Released) {
                lift();
            } else if (touch_ == point.id() && point.state() == QEventPoint::State::Updated) {
                move(at);
            }
        }
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        lift();
        return true;
    default:
        return false;
    }
}

} // namespace orvi
