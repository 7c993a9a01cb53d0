#include "Orvi/DesignSystem/FocusRing.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvi::focusRing {

namespace {

constexpr double ringWidth = 2;

// The ring: a child of the focused widget over its whole area, drawn above its face and its children,
// never in the way of the mouse.
class Ring : public QWidget {
  public:
    explicit Ring(QWidget* focused) : QWidget(focused) {
        setObjectName(identifier);
        accessibility::setHidden(this);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        focused->installEventFilter(this);
        follow();
        show();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded) {
            follow();
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colorFromARGB(OrviColour::accent), ringWidth));
        painter.setBrush(Qt::NoBrush);
        const QRectF inside =
            QRectF(rect()).adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2);
        if (std::abs(width() - height()) <= 2 && width() <= 64) {
            painter.drawEllipse(inside);
            return;
        }
        const double corner = std::min(radius(), inside.height() / 2);
        painter.drawRoundedRect(inside, corner, corner);
    }

  private:
    void follow() {
        setGeometry(parentWidget()->rect());
        raise();
    }
    double radius() const {
        if (const auto* button = qobject_cast<const OrviButton*>(parentWidget());
            button && button->cornerRadius() > 0) {
            return button->cornerRadius();
        }
        return 12;
    }
};

class Rings : public QObject {
  public:
    explicit Rings(QObject* parent) : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { place(now); });
    }

    QPointer<QWidget> ring;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!keyboard_) {
                keyboard_ = true;
                place(QApplication::focusWidget());
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (keyboard_) {
                keyboard_ = false;
                place(nullptr);
            }
            break;
        default:
            break;
        }
        return false;
    }

  private:
    void place(QWidget* focused) {
        delete ring.data();
        if (keyboard_ && focused && !focused->isWindow()) {
            ring = new Ring(focused);
        }
    }

    bool keyboard_ = false;
};

QPointer<Rings>& rings() {
    static QPointer<Rings> instance;
    return instance;
}

} // namespace

void install() {
    if (!rings() && qApp) {
        rings() = new Rings(qApp);
        qApp->installEventFilter(rings());
    }
}

QWidget* shown() {
    return rings() ? rings()->ring.data() : nullptr;
}

} // namespace orvi::focusRing
