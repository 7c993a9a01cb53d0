#include "Orvi/DesignSystem/OrviTextStyle.h"

#include "OrviCore/Drawing/CaseNames.h"

#include "OrviPlatform/UI/ObservableObject.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvi {

namespace {

struct StyleRow {
    std::string_view name;
    double size;
    double lineHeight;
    ScalingTextStyle scaling;
    std::string_view face;
};

constexpr std::array<StyleRow, orviTextStyleCount> rows = {{
    {"displayLarge", 40, 48, ScalingTextStyle::largeTitle, "Nunito-ExtraBold"},
    {"displayMedium", 34, 42, ScalingTextStyle::largeTitle, "Nunito-ExtraBold"},
    {"displaySmall", 30, 38, ScalingTextStyle::largeTitle, "Nunito-Bold"},
    {"headlineLarge", 30, 38, ScalingTextStyle::title1, "Nunito-Bold"},
    {"headlineMedium", 26, 34, ScalingTextStyle::title1, "Nunito-Bold"},
    {"headlineSmall", 24, 32, ScalingTextStyle::title2, "Nunito-Bold"},
    {"titleLarge", 22, 28, ScalingTextStyle::title2, "Nunito-Bold"},
    {"titleMedium", 18, 24, ScalingTextStyle::title3, "Nunito-SemiBold"},
    {"titleSmall", 16, 22, ScalingTextStyle::headline, "Nunito-SemiBold"},
    {"bodyLarge", 17, 24, ScalingTextStyle::body, "Nunito-Regular"},
    {"bodyMedium", 15, 21, ScalingTextStyle::subheadline, "Nunito-Regular"},
    {"bodySmall", 13, 18, ScalingTextStyle::footnote, "Nunito-Regular"},
    {"labelLarge", 17, 22, ScalingTextStyle::body, "Nunito-Bold"},
    {"labelMedium", 14, 18, ScalingTextStyle::subheadline, "Nunito-SemiBold"},
    {"labelSmall", 12, 16, ScalingTextStyle::caption1, "Nunito-SemiBold"},
}};

const StyleRow& row(OrviTextStyle style) {
    return rows[static_cast<std::size_t>(style)];
}

QFont::Weight weight(std::string_view face) {
    if (face.ends_with("ExtraBold")) {
        return QFont::ExtraBold;
    }
    if (face.ends_with("SemiBold")) {
        return QFont::DemiBold;
    }
    return face.ends_with("Bold") ? QFont::Bold : QFont::Normal;
}

} // namespace

const std::array<OrviTextStyle, orviTextStyleCount>& allOrviTextStyles() {
    static const auto styles = [] {
        std::array<OrviTextStyle, orviTextStyleCount> all{};
        for (std::size_t index = 0; index < all.size(); ++index) {
            all[index] = static_cast<OrviTextStyle>(index);
        }
        return all;
    }();
    return styles;
}

std::string_view textValue(OrviTextStyle style) {
    return row(style).name;
}

std::optional<OrviTextStyle> orviTextStyleFromText(std::string_view text) {
    return caseNamed(allOrviTextStyles(), text, [](OrviTextStyle style) { return textValue(style); });
}

double baseSize(OrviTextStyle style) {
    return row(style).size;
}
double baseLineHeight(OrviTextStyle style) {
    return row(style).lineHeight;
}
ScalingTextStyle scalesAs(OrviTextStyle style) {
    return row(style).scaling;
}
std::string_view faceName(OrviTextStyle style) {
    return row(style).face;
}
double letterSpacing(OrviTextStyle style) {
    return style == OrviTextStyle::labelSmall ? 0.2 : 0;
}

TextStyleMetrics metrics(OrviTextStyle style, ContentSizeCategory category) {
    return {scaledValue(baseSize(style), scalesAs(style), category),
            scaledValue(baseLineHeight(style), scalesAs(style), category)};
}

AppliedTextStyle applied(OrviTextStyle style, ContentSizeCategory category) {
    TextStyleMetrics scaled = metrics(style, category);
    QFont font("Nunito");
    font.setWeight(weight(faceName(style)));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(scaled.size))));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing(style));
    font.setHintingPreference(QFont::PreferNoHinting);
    double fontLineHeight = QFontMetricsF(font).height();
    return {font, std::max(0.0, scaled.lineHeight - fontLineHeight), fontLineHeight};
}

QFont fontOf(OrviTextStyle style) {
    return applied(style, UIEnvironment::shared().contentSizeCategory()).font;
}

OrviText::OrviText(const QString& text, OrviTextStyle style, ThemeColour colour, QWidget* parent)
    : Label(text, parent), style_(style), colour_(colour) {
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFont(current().font);
    connect(&UIEnvironment::shared(), &ObservableObject::changed, this, [this] {
        setFont(current().font);
        updateGeometry();
        update();
    });
}

void OrviText::setColour(ThemeColour colour) {
    colour_ = colour;
    update();
}

void OrviText::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

void OrviText::setSingleLine(double minimumScale) {
    minimumScale_ = minimumScale;
    setWordWrap(false);
    updateGeometry();
}

void OrviText::setMaximumLines(int lines) {
    maximumLines_ = std::max(1, lines);
    updateGeometry();
    update();
}

namespace {

constexpr char dynamicTypeCap[] = "orvi.dynamicTypeCap";

} // namespace

void setDynamicTypeCap(QWidget* widget, ContentSizeCategory largest) {
    widget->setProperty(dynamicTypeCap, static_cast<int>(largest));
}

ContentSizeCategory shownContentSize(const QWidget* widget) {
    const ContentSizeCategory category = UIEnvironment::shared().contentSizeCategory();
    for (const QWidget* each = widget; each; each = each->parentWidget()) {
        const QVariant cap = each->property(dynamicTypeCap);
        if (cap.isValid()) {
            return std::min(category, static_cast<ContentSizeCategory>(cap.toInt()));
        }
    }
    return category;
}

AppliedTextStyle OrviText::current() const {
    return applied(style_, shownContentSize(this));
}

double OrviText::linesHeight(const QFont& font, double width, double lineSpacing) const {
    QTextLayout layout(text(), font);
    QTextOption option(alignment());
    option.setWrapMode(minimumScale_ ? QTextOption::NoWrap : QTextOption::WordWrap);
    layout.setTextOption(option);
    double lineHeight = QFontMetricsF(font).height();
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    lines = std::clamp(lines, 1, maximumLines_.value_or(std::numeric_limits<int>::max()));
    return lines * lineHeight + (lines - 1) * lineSpacing;
}

// Measured by the same layout that draws the text: a width that the font's metrics round down by
// a fraction would wrap the last word onto a line of its own.
double OrviText::naturalWidth(const QFont& font) const {
    QTextLayout layout(text(), font);
    QTextOption option(alignment());
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1e6);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

double OrviText::drawnSize() const {
    AppliedTextStyle style = current();
    double size = style.font.pixelSize();
    const int room = contentsRect().width();
    if (!minimumScale_ || room <= 0) {
        return size;
    }
    double natural = naturalWidth(style.font);
    if (natural <= room) {
        return size;
    }
    return std::max(size * *minimumScale_, size * room / natural);
}

// Margins and a frame lie around the text, as they do around any label's.
QSize OrviText::sizeHint() const {
    AppliedTextStyle style = current();
    double natural = naturalWidth(style.font);
    const QMargins around = contentsMargins();
    return {static_cast<int>(std::ceil(natural)) + around.left() + around.right(),
            static_cast<int>(std::ceil(linesHeight(style.font, 1e6, style.lineSpacing))) + around.top() +
                around.bottom()};
}

QSize OrviText::minimumSizeHint() const {
    const QMargins around = contentsMargins();
    if (minimumScale_) {
        QSize hint = sizeHint();
        const int sides = around.left() + around.right();
        return {static_cast<int>((hint.width() - sides) * *minimumScale_) + sides, hint.height()};
    }
    return {around.left() + around.right(), sizeHint().height()};
}

bool OrviText::hasHeightForWidth() const {
    return !minimumScale_;
}

int OrviText::heightForWidth(int width) const {
    AppliedTextStyle style = current();
    const QMargins around = contentsMargins();
    const int room = std::max(1, width - around.left() - around.right());
    return static_cast<int>(std::ceil(linesHeight(style.font, room, style.lineSpacing))) + around.top() +
           around.bottom();
}

void OrviText::paintEvent(QPaintEvent*) {
    AppliedTextStyle style = current();
    QFont font = style.font;
    double size = drawnSize();
    if (size != font.pixelSize()) {
        font.setPixelSize(std::max(1, static_cast<int>(std::floor(size))));
    }
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.setPen(colorFromTheme(colour_));
    QTextLayout layout(text(), font);
    QTextOption option(alignment());
    option.setWrapMode(minimumScale_ ? QTextOption::NoWrap : QTextOption::WordWrap);
    layout.setTextOption(option);
    const QRect room = contentsRect();
    double lineHeight = QFontMetricsF(font).height();
    double total = linesHeight(font, room.width(), style.lineSpacing);
    double y = alignment() & Qt::AlignVCenter ? std::max(0.0, (room.height() - total) / 2) : 0;
    // The text past the last line allowed, which that line shows cut short.
    std::optional<QPointF> cutAt;
    int cutFrom = 0;
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, y));
        if (maximumLines_ && ++lines == *maximumLines_) {
            cutAt = QPointF(0, y);
            cutFrom = line.textStart();
            line.setNumColumns(0);
            break;
        }
        y += lineHeight + style.lineSpacing;
    }
    layout.endLayout();
    layout.draw(&painter, room.topLeft());
    if (cutAt) {
        const QFontMetricsF metrics(font);
        const QString rest = metrics.elidedText(text().mid(cutFrom), Qt::ElideRight, room.width());
        QTextLayout last(rest, font);
        last.setTextOption(option);
        last.beginLayout();
        QTextLine line = last.createLine();
        line.setLineWidth(room.width());
        line.setPosition(*cutAt);
        last.endLayout();
        last.draw(&painter, room.topLeft());
    }
}

} // namespace orvi
