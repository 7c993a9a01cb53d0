#include "Orvi/DesignSystem/OrviTextStyle.h"

#include "OrviCore/Drawing/CaseNames.h"

#include "OrviPlatform/UI/ObservableObject.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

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
    lines = std::max(lines, 1);
    return lines * lineHeight + (lines - 1) * lineSpacing;
}

double OrviText::drawnSize() const {
    AppliedTextStyle style = current();
    double size = style.font.pixelSize();
    if (!minimumScale_ || width() <= 0) {
        return size;
    }
    double natural = QFontMetricsF(style.font).horizontalAdvance(text());
    if (natural <= width()) {
        return size;
    }
    return std::max(size * *minimumScale_, size * width() / natural);
}

QSize OrviText::sizeHint() const {
    AppliedTextStyle style = current();
    double natural = QFontMetricsF(style.font).horizontalAdvance(text());
    return {static_cast<int>(std::ceil(natural)),
            static_cast<int>(std::ceil(linesHeight(style.font, 1e6, style.lineSpacing)))};
}

QSize OrviText::minimumSizeHint() const {
    if (minimumScale_) {
        QSize hint = sizeHint();
        return {static_cast<int>(hint.width() * *minimumScale_), hint.height()};
    }
    return {0, sizeHint().height()};
}

bool OrviText::hasHeightForWidth() const {
    return !minimumScale_;
}

int OrviText::heightForWidth(int width) const {
    AppliedTextStyle style = current();
    return static_cast<int>(std::ceil(linesHeight(style.font, width, style.lineSpacing)));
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
    double lineHeight = QFontMetricsF(font).height();
    double total = linesHeight(font, width(), style.lineSpacing);
    double y = alignment() & Qt::AlignVCenter ? std::max(0.0, (height() - total) / 2) : 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        y += lineHeight + style.lineSpacing;
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace orvi
