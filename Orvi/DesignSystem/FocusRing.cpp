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
#include <utility>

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

    // The accent line, and inside it one in the background colour: a control filled with the accent
    // (the add button) still shows its ring.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        const bool round = std::abs(width() - height()) <= 2 && width() <= 64;
        for (const auto& [colour, inset] : {std::pair{OrviColour::accent, ringWidth / 2},
                                            std::pair{OrviColour::background, ringWidth * 3 / 2}}) {
            painter.setPen(QPen(colorFromARGB(colour), ringWidth));
            const QRectF line = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
            if (round) {
                painter.drawEllipse(line);
            } else {
                const double corner =
                    std::max(0.0, std::min(radius(), line.height() / 2) - (inset - ringWidth / 2));
                painter.drawRoundedRect(line, corner, corner);
            }
        }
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
