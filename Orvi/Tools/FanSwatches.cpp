#include "Orvi/Tools/FanSwatches.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/Tools/FanColours.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <utility>

namespace orvi {

namespace {

constexpr double fanSwatchChosenInset = 5;
constexpr double chosenRing = 3;
constexpr int cell = 5;

constexpr std::array<std::pair<uint32_t, const char*>, 11> namedColours{{
    {0xFF1B1B1F, "colour_black"},
    {0xFFE53935, "colour_red"},
    {0xFFFB8C00, "colour_orange"},
    {0xFFFDD835, "colour_yellow"},
    {0xFF43A047, "colour_green"},
    {0xFF1E88E5, "colour_blue"},
    {0xFF8E24AA, "colour_purple"},
    {0xFF6D4C41, "colour_brown"},
    {0xFF9E9E9E, "colour_grey"},
    {0xFFF06292, "colour_pink"},
    {0xFFFFFFFF, "colour_white"},
}};

QRectF inset(const QRectF& circle, double by) {
    return circle.adjusted(by, by, -by, -by);
}

void paintChosenRing(QPainter& painter, const QRectF& circle) {
    painter.setPen(QPen(colorFromARGB(OrviColour::accent), chosenRing));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(inset(circle, chosenRing / 2));
}

} // namespace

QString colourName(uint32_t argb) {
    const uint32_t opaque = argb | 0xFF000000u;
    for (const auto& [colour, key] : namedColours) {
        if (colour == opaque) {
            return localized(key);
        }
    }
    return localized("colour_custom").arg(QString::asprintf("%06X", argb & 0xFFFFFFu));
}

PaletteSwatch::PaletteSwatch(uint32_t argb, bool chosen, std::function<void()> pick, QWidget* parent)
    : CircleButton(std::move(pick), parent), argb_(argb), chosen_(chosen) {
    setFixedSize(chosen ? chosenSide : side, chosen ? chosenSide : side);
    accessibility::setLabel(this, colourName(argb));
    accessibility::setSelected(this, chosen);
}

void PaletteSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(fade());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = chosen_ ? inset(circle(), fanSwatchChosenInset) : circle();
    painter.setPen(QPen(QColor(255, 255, 255, qRound(0.18 * 255)), 1));
    painter.setBrush(colorFromARGB(argb_));
    painter.drawEllipse(inset(disc, 0.5));
    if (chosen_) {
        paintChosenRing(painter, circle());
    }
}

NoBoxSwatch::NoBoxSwatch(bool chosen, const QString& labelKey, std::function<void()> pick, QWidget* parent)
    : CircleButton(std::move(pick), parent), chosen_(chosen) {
    const int frame = chosen ? PaletteSwatch::chosenSide : PaletteSwatch::side;
    setFixedSize(frame, frame);
    accessibility::setLabel(this, localized(labelKey));
    accessibility::setSelected(this, chosen);
}

void NoBoxSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(fade());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(chosen_ ? inset(circle(), fanSwatchChosenInset) : circle());
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(rect(), Qt::white);
    for (int row = 0; row <= height() / cell; ++row) {
        for (int column = 0; column <= width() / cell; ++column) {
            if ((row + column) % 2 == 0) {
                painter.fillRect(QRect(cell * column, cell * row, cell, cell),
                                 colorFromARGB(fanColours::checker));
            }
        }
    }
    painter.restore();
    if (chosen_) {
        paintChosenRing(painter, circle());
    }
}

EmptyFanSwatch::EmptyFanSwatch(std::function<void()> action, QWidget* parent)
    : CircleButton(std::move(action), parent) {
    setFixedSize(PaletteSwatch::side, PaletteSwatch::side);
    accessibility::setLabel(this, localized("fan_empty_slot"));
}

void EmptyFanSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(fade());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle());
    QPen dashes(QColor(0, 0, 0, qRound(0.4 * 255)), 1);
    dashes.setDashPattern({4, 3});
    dashes.setMiterLimit(10);
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(inset(circle(), 1.5));
}

RainbowSwatch::RainbowSwatch(std::optional<uint32_t> current, QWidget* parent)
    : QWidget(parent), current_(current) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RainbowSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Drawn as faded as the button that holds it.
    if (const auto* button = qobject_cast<const CircleButton*>(parentWidget())) {
        painter.setOpacity(button->fade());
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, side, side);
    // Qt's conical angles run anticlockwise; on screen the rainbow turns clockwise from the right.
    QConicalGradient rainbow(circle.center(), 0);
    const std::array<QColor, 7> colours{Qt::red,   Qt::magenta, Qt::blue, Qt::cyan,
                                        Qt::green, Qt::yellow,  Qt::red};
    for (size_t index = 0; index < colours.size(); ++index) {
        rainbow.setColorAt(double(index) / double(colours.size() - 1), colours[index]);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(rainbow);
    painter.drawEllipse(circle);
    if (current_) {
        painter.setBrush(colorFromARGB(*current_ | 0xFF000000u));
        painter.drawEllipse(inset(circle, 3));
    }
}

} // namespace orvi
