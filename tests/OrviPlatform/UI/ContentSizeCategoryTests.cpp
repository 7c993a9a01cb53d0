#include "OrviPlatform/UI/ContentSizeCategory.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

TEST(ContentSizeCategory, ScalesInProportionToThePlatformTable) {
    EXPECT_EQ(scaledValue(17, ScalingTextStyle::body, ContentSizeCategory::large), 17);
    EXPECT_EQ(scaledValue(17, ScalingTextStyle::body, ContentSizeCategory::extraExtraExtraLarge), 23);
    EXPECT_DOUBLE_EQ(scaledValue(40, ScalingTextStyle::largeTitle, ContentSizeCategory::extraLarge),
                     40.0 * 36 / 34);
    EXPECT_DOUBLE_EQ(scaledValue(12, ScalingTextStyle::caption1, ContentSizeCategory::accessibilityMedium),
                     22);
    for (auto style : {ScalingTextStyle::largeTitle, ScalingTextStyle::body, ScalingTextStyle::caption2}) {
        for (std::size_t i = 1; i < allContentSizeCategories.size(); ++i) {
            EXPECT_GE(pointSize(style, allContentSizeCategories[i]),
                      pointSize(style, allContentSizeCategories[i - 1]));
        }
    }
}

} // namespace
} // namespace orvi
