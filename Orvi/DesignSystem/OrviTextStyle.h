#pragma once

#include "Orvi/DesignSystem/OrviColours.h"
#include "OrviPlatform/UI/ContentSizeCategory.h"
#include "OrviPlatform/UI/Label.h"

#include <QFont>

#include <array>
#include <optional>
#include <string_view>

namespace orvi {

// The fifteen interface text styles, in the interface family, scaled with Dynamic Type.
enum class OrviTextStyle {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

inline constexpr std::size_t orviTextStyleCount = 15;
const std::array<OrviTextStyle, orviTextStyleCount>& allOrviTextStyles();

std::string_view textValue(OrviTextStyle style);
std::optional<OrviTextStyle> orviTextStyleFromText(std::string_view text);

struct TextStyleMetrics {
    double size;       // points
    double lineHeight; // points
    friend bool operator==(TextStyleMetrics, TextStyleMetrics) = default;
};

double baseSize(OrviTextStyle style);
double baseLineHeight(OrviTextStyle style);
ScalingTextStyle scalesAs(OrviTextStyle style);
// "Nunito-Regular", "Nunito-SemiBold", "Nunito-Bold" or "Nunito-ExtraBold"
std::string_view faceName(OrviTextStyle style);
double letterSpacing(OrviTextStyle style);

// Size and line height scaled for a Dynamic Type size.
TextStyleMetrics metrics(OrviTextStyle style, ContentSizeCategory category);

// What applying a style gives a text: the face at the scaled size, the letter spacing, and the extra
// space between lines that brings each line to the scaled line height (never negative).
struct AppliedTextStyle {
    QFont font;
    double lineSpacing;
    double lineHeight; // the font's own line height
};
AppliedTextStyle applied(OrviTextStyle style, ContentSizeCategory category);
// The face of a style at the Dynamic Type size the environment shows now.
QFont fontOf(OrviTextStyle style);

// Caps the Dynamic Type size of the texts inside `widget`: larger sizes show as `largest`.
void setDynamicTypeCap(QWidget* widget, ContentSizeCategory largest);
// The Dynamic Type size `widget` shows: the environment's, within the nearest ancestor's cap.
ContentSizeCategory shownContentSize(const QWidget* widget);

// A text in one of the styles: wraps when allowed, keeps the style's line height, and follows the
// Dynamic Type size (within its ancestors' cap) and the contrast setting live.
class OrviText : public Label {
    Q_OBJECT
  public:
    OrviText(const QString& text, OrviTextStyle style, ThemeColour colour, QWidget* parent = nullptr);

    OrviTextStyle style() const { return style_; }
    void setColour(ThemeColour colour);
    ThemeColour colour() const { return colour_; }
    void setOpacity(double opacity);
    // One line that shrinks down to `minimumScale` of the size instead of wrapping.
    void setSingleLine(double minimumScale);
    // Wraps onto at most `lines` lines, the last one cut short with an ellipsis.
    void setMaximumLines(int lines);
    // The font size the text is drawn at now (smaller than the style's when a single line shrinks).
    double drawnSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AppliedTextStyle current() const;
    double linesHeight(const QFont& font, double width, double lineSpacing) const;
    double naturalWidth(const QFont& font) const;

    OrviTextStyle style_;
    ThemeColour colour_;
    double opacity_ = 1;
    std::optional<double> minimumScale_;
    std::optional<int> maximumLines_;
};

} // namespace orvi
