#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvi {

// The Dynamic Type sizes, smallest first; `large` is the default.
enum class ContentSizeCategory {
    extraSmall,
    small,
    medium,
    large,
    extraLarge,
    extraExtraLarge,
    extraExtraExtraLarge,
    accessibilityMedium,
    accessibilityLarge,
    accessibilityExtraLarge,
    accessibilityExtraExtraLarge,
    accessibilityExtraExtraExtraLarge,
};

inline constexpr std::array allContentSizeCategories{
    ContentSizeCategory::extraSmall,
    ContentSizeCategory::small,
    ContentSizeCategory::medium,
    ContentSizeCategory::large,
    ContentSizeCategory::extraLarge,
    ContentSizeCategory::extraExtraLarge,
    ContentSizeCategory::extraExtraExtraLarge,
    ContentSizeCategory::accessibilityMedium,
    ContentSizeCategory::accessibilityLarge,
    ContentSizeCategory::accessibilityExtraLarge,
    ContentSizeCategory::accessibilityExtraExtraLarge,
    ContentSizeCategory::accessibilityExtraExtraExtraLarge,
};

// The platform text styles that scale with Dynamic Type.
enum class ScalingTextStyle {
    largeTitle,
    title1,
    title2,
    title3,
    headline,
    body,
    callout,
    subheadline,
    footnote,
    caption1,
    caption2,
};

// The font metrics scaling of a platform text style: a length given at the default size grows in
// proportion to the style's point size at `category`.
double scaledValue(double value, ScalingTextStyle style, ContentSizeCategory category);

// The style's point size at `category`, from the platform's Dynamic Type table.
double pointSize(ScalingTextStyle style, ContentSizeCategory category);

} // namespace orvi
