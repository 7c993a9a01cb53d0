#include "Orvi/History/HistoryPageDots.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace orvi {

namespace {
constexpr double spacing = 12;
constexpr double edgeDot = 5;
constexpr double dot = 9;
constexpr double focusedDot = 12;
} // namespace

HistoryPageDots::HistoryPageDots(QWidget* parent) : QWidget(parent) {
    setObjectName("history.dots");
    accessibility::setHidden(this);
    setCursor(Qt::PointingHandCursor);
    connect(&UIEnvironment::shared(), &ObservableObject::changed, this, qOverload<>(&QWidget::update));
}

std::pair<int, int> HistoryPageDots::window(int focused, int count) {
    const int from = std::min(std::max(count - 5, 0), std::max(focused - 2, 0));
    return {from, std::min(from + 5, count)};
}

void HistoryPageDots::present(int focused, int count) {
    focused_ = focused;
    count_ = count;
    std::tie(from_, to_) = window(focused, count);
    updateGeometry();
    update();
}

QSize HistoryPageDots::sizeHint() const {
    const int dots = (to_ - from_) + (from_ >= 1 ? 1 : 0) + (to_ < count_ ? 1 : 0);
    return {static_cast<int>(dots * focusedDot + std::max(0, dots - 1) * spacing),
            static_cast<int>(focusedDot)};
}

std::vector<HistoryPageDots::Dot> HistoryPageDots::dots() const {
    const QColor grey = colorFromTheme(OrviColour::dimmedAdaptive);
    std::vector<Dot> dots;
    const auto add = [&](int index, double side, QColor colour) {
        dots.push_back({index, QRectF(0, (height() - side) / 2, side, side), colour});
    };
    // An end's small dot stands for the cards beyond it; the nearest of them is where it leads.
    if (from_ >= 1) {
        add(from_ - 1, edgeDot, grey);
    }
    for (int i = from_; i < to_; ++i) {
        add(i, i == focused_ ? focusedDot : dot, i == focused_ ? QColor::fromRgba(OrviColour::text) : grey);
    }
    if (to_ < count_) {
        add(to_, edgeDot, grey);
    }
    double total = -spacing;
    for (const Dot& each : dots) {
        total += each.frame.width() + spacing;
    }
    double x = (width() - total) / 2;
    for (Dot& each : dots) {
        each.frame.moveLeft(x);
        x += each.frame.width() + spacing;
    }
    return dots;
}

void HistoryPageDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Dot& each : dots()) {
        painter.setBrush(each.colour);
        painter.drawEllipse(each.frame);
    }
}

void HistoryPageDots::mouseReleaseEvent(QMouseEvent* event) {
    // A dot takes a click over the row's height and up to the middle of the gaps beside it.
    for (const Dot& each : dots()) {
        const double reach = spacing / 2;
        if (each.frame.adjusted(-reach, 0, reach, 0).left() <= event->position().x() &&
            event->position().x() <= each.frame.right() + reach) {
            Q_EMIT chosen(each.index);
            return;
        }
    }
}

} // namespace orvi
