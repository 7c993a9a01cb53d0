#include "Orvi/Canvas/Surface/PlacementHandleView.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviCore/Canvas/PlacementHandle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi {

namespace {

// Nearer the centre than this, a drag steers nothing.
constexpr float minReach = 8;
constexpr double smallestFactor = 0.05;

// Serves the press action: the remove handle removes, the others report it not handled.
class HandleAccessible : public QAccessibleWidget {
  public:
    explicit HandleAccessible(PlacementHandleView* handle) : QAccessibleWidget(handle, QAccessible::Button) {}
    QStringList actionNames() const override {
        return handle()->kind() == PlacementHandleView::Kind::remove ? QStringList{pressAction()}
                                                                     : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            handle()->activate();
        }
    }

  private:
    PlacementHandleView* handle() const { return static_cast<PlacementHandleView*>(widget()); }
};

QAccessibleInterface* handleAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("orvi::PlacementHandleView") && object && object->isWidgetType()) {
        auto* handle = static_cast<PlacementHandleView*>(object);
        // A handle with a value is served by the UI layer, which reads values.
        if (!accessibility::value(handle).isEmpty()) {
            return nullptr;
        }
        return new HandleAccessible(handle);
    }
    return nullptr;
}

struct Look {
    const char* label;
    const char* identifier;
};

Look lookOf(PlacementHandleView::Kind kind) {
    switch (kind) {
    case PlacementHandleView::Kind::turn:
        return {"sticker_turn_resize", "placement.turn"};
    case PlacementHandleView::Kind::remove:
        return {"sticker_remove", "placement.remove"};
    case PlacementHandleView::Kind::stretch:
        return {"shape_stretch", "placement.stretch"};
    case PlacementHandleView::Kind::endpoint:
        return {"shape_line_endpoint", "placement.endpoint"};
    }
    return {"", ""};
}

} // namespace

PlacementHandleView::PlacementHandleView(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    static const bool installed = [] {
        QAccessible::installFactory(handleAccessible);
        return true;
    }();
    (void)installed;
    resize(side, side);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, static_cast<int>(std::lround(0.35 * 255))));
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);
    const Look look = lookOf(kind);
    accessibility::setIdentifier(this, look.identifier);
    accessibility::setLabel(this, localized(look.label));
    hide();
}

bool PlacementHandleView::activate() {
    if (kind_ != Kind::remove) {
        return false;
    }
    if (onRemove) {
        onRemove();
    }
    return true;
}

void PlacementHandleView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawLook(painter);
}

void PlacementHandleView::drawLook(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPointF c = QRectF(rect()).center();
    const double w = width();
    painter.translate(c);
    painter.rotate(rotationDegrees + (kind_ == Kind::stretch ? 45 : 0));
    painter.translate(-c);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kind_ == Kind::remove ? QColor::fromRgba(OrviColour::accent)
                                           : QColor::fromRgba(OrviColour::surface));
    painter.drawEllipse(r);
    const auto pen = [&](const QColor& colour, double width) {
        QPen line(colour, width);
        line.setCapStyle(Qt::RoundCap);
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
    };
    const auto dot = [&](QPointF at, double diameter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(OrviColour::accent));
        painter.drawEllipse(at, diameter / 2, diameter / 2);
    };
    switch (kind_) {
    case Kind::turn: {
        // Angles grow clockwise on screen, as y grows downwards; Qt's grow the other way.
        const double radius = 0.26 * w;
        const QRectF circle(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        pen(QColor::fromRgba(OrviColour::accent), 2);
        for (const double from : {200.0, 20.0}) {
            QPainterPath arc;
            arc.arcMoveTo(circle, -from);
            arc.arcTo(circle, -from, -120);
            painter.drawPath(arc);
        }
        dot({c.x() + 0.94 * radius, c.y() - 0.34 * radius}, 4);
        dot({c.x() - 0.94 * radius, c.y() + 0.34 * radius}, 4);
        break;
    }
    case Kind::remove:
        pen(QColor::fromRgba(OrviColour::background), 2.5);
        painter.drawLine(QPointF(c.x() - 0.2 * w, c.y() - 0.2 * w),
                         QPointF(c.x() + 0.2 * w, c.y() + 0.2 * w));
        painter.drawLine(QPointF(c.x() - 0.2 * w, c.y() + 0.2 * w),
                         QPointF(c.x() + 0.2 * w, c.y() - 0.2 * w));
        break;
    case Kind::stretch:
        pen(QColor::fromRgba(OrviColour::accent), 2);
        painter.drawLine(QPointF(c.x() - 8, c.y()), QPointF(c.x() + 8, c.y()));
        for (const double end : {-8.0, 8.0}) {
            const double back = end < 0 ? 4 : -4;
            painter.drawLine(QPointF(c.x() + end, c.y()), QPointF(c.x() + end + back, c.y() - 4));
            painter.drawLine(QPointF(c.x() + end, c.y()), QPointF(c.x() + end + back, c.y() + 4));
        }
        break;
    case Kind::endpoint:
        dot(c, 8);
        break;
    }
}

bool PlacementHandleView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        event->accept();
        if (event->type() == QEvent::TouchCancel) {
            ended({}, true);
            return true;
        }
        if (touch->points().isEmpty()) {
            return true;
        }
        const QEventPoint& first = touch->points().front();
        const QPointF at = mapToParent(first.position());
        if (first.state() == QEventPoint::State::Pressed) {
            began(at);
        } else if (first.state() == QEventPoint::State::Released) {
            ended(first.position(), false);
        } else if (first.state() == QEventPoint::State::Updated) {
            moved(at);
        }
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void PlacementHandleView::mousePressEvent(QMouseEvent* event) {
    if (event->source() == Qt::MouseEventNotSynthesized && event->button() == Qt::LeftButton) {
        began(mapToParent(event->position()));
    }
}

void PlacementHandleView::mouseMoveEvent(QMouseEvent* event) {
    if (event->source() == Qt::MouseEventNotSynthesized) {
        moved(mapToParent(event->position()));
    }
}

void PlacementHandleView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->source() == Qt::MouseEventNotSynthesized && event->button() == Qt::LeftButton) {
        ended(event->position(), false);
    }
}

void PlacementHandleView::began(QPointF at) {
    last_ = parentWidget() ? std::optional(at) : std::nullopt;
}

void PlacementHandleView::moved(QPointF to) {
    if (kind_ == Kind::remove || !parentWidget() || !last_) {
        return;
    }
    switch (kind_) {
    case Kind::turn: {
        const auto point = [](QPointF p) {
            return PlacementHandle::Point{static_cast<float>(p.x()), static_cast<float>(p.y())};
        };
        const std::optional<PlacementHandle::Transform> transform =
            PlacementHandle::transform(point(stickerCentre), point(*last_), point(to), minReach);
        if (transform && onTransform) {
            onTransform(transform->scale, transform->turn);
        }
        break;
    }
    case Kind::endpoint:
        endpoint += to - *last_;
        if (onMove) {
            onMove(endpoint);
        }
        break;
    case Kind::stretch: {
        if (halfWidth <= 8 || (!isLine && halfHeight <= 8)) {
            return;
        }
        const double theta = rotationDegrees * std::numbers::pi / 180;
        const QPointF d = to - *last_;
        const double widthFactor =
            std::max((d.x() * std::cos(theta) + d.y() * std::sin(theta)) / halfWidth + 1, smallestFactor);
        const double heightFactor =
            isLine ? 1
                   : std::max((d.y() * std::cos(theta) - d.x() * std::sin(theta)) / halfHeight + 1,
                              smallestFactor);
        if (onStretch) {
            onStretch(static_cast<float>(widthFactor), static_cast<float>(heightFactor));
        }
        break;
    }
    case Kind::remove:
        break;
    }
    last_ = to;
}

void PlacementHandleView::ended(QPointF at, bool cancelled) {
    if (!cancelled && kind_ == Kind::remove) {
        if (rect().contains(at.toPoint()) && onRemove) {
            onRemove();
        }
    } else if (onEnd) {
        onEnd();
    }
    last_.reset();
}

} // namespace orvi
