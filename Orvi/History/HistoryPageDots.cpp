#include "Orvi/History/HistoryPageDots.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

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

void HistoryPageDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor grey = colorFromTheme(OrviColour::dimmedAdaptive);
    std::vector<std::pair<double, QColor>> dots;
    if (from_ >= 1) {
        dots.emplace_back(edgeDot, grey);
    }
    for (int i = from_; i < to_; ++i) {
        dots.emplace_back(i == focused_ ? focusedDot : dot,
                          i == focused_ ? QColor::fromRgba(OrviColour::text) : grey);
    }
    if (to_ < count_) {
        dots.emplace_back(edgeDot, grey);
    }
    double total = -spacing;
    for (const auto& [side, colour] : dots) {
        total += side + spacing;
    }
    double x = (width() - total) / 2;
    for (const auto& [side, colour] : dots) {
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(x, (height() - side) / 2, side, side));
        x += side + spacing;
    }
}

} // namespace orvi
