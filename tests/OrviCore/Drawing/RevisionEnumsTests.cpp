#include "OrviCore/Drawing/RevisionEnums.h"

#include <gtest/gtest.h>

namespace orvi::RevisionWire {

TEST(RevisionEnums, RawValuesStopAtTheCaseCount) {
    EXPECT_EQ(fromRaw<Tool>(14), Tool::glitter);
    EXPECT_EQ(fromRaw<Tool>(15), std::nullopt);
    EXPECT_EQ(fromRaw<TextFont>(15), TextFont::groovy);
    EXPECT_EQ(fromRaw<TextFont>(16), std::nullopt);
    EXPECT_EQ(fromRaw<ShapeKind>(6), ShapeKind::line);
    EXPECT_EQ(fromRaw<ShapeKind>(7), std::nullopt);
    EXPECT_EQ(fromRaw<FrameStyle>(3), FrameStyle::outline);
    EXPECT_EQ(fromRaw<FrameStyle>(4), std::nullopt);
    EXPECT_EQ(fromRaw<Tool>(4294967295u), std::nullopt);
    EXPECT_EQ(fromRaw<FrameStyle>(4294967295u), std::nullopt);
    EXPECT_EQ(fromRaw<TextFont>(4294967295u), std::nullopt);
    EXPECT_EQ(fromRaw<ShapeKind>(4294967295u), std::nullopt);
}

TEST(RevisionEnums, AllCasesAreInNumberOrder) {
    const auto fonts = allCases<TextFont>();
    ASSERT_EQ(fonts.size(), 16u);
    EXPECT_EQ(fonts.front(), TextFont::unspecified);
    EXPECT_EQ(fonts.back(), TextFont::groovy);
    for (uint32_t i = 0; i < fonts.size(); ++i) {
        EXPECT_EQ(rawValue(fonts[i]), i);
    }
}

TEST(RevisionEnums, SchemaNames) {
    EXPECT_EQ(protoNames<ShapeKind>().at(6), "SHAPE_KIND_LINE");
    EXPECT_FALSE(protoNames<ShapeKind>().contains(7));
    ASSERT_EQ(schemaEnums().size(), 4u);
    EXPECT_EQ(schemaEnums().at("FrameStyle").at(1), "FRAME_STYLE_POLAROID");
    EXPECT_EQ(schemaEnums().at("Tool").size(), 15u);
}

TEST(RevisionEnums, AndroidNames) {
    EXPECT_EQ(androidName(TextFont::unspecified), "CLASSIC");
    EXPECT_EQ(androidName(TextFont::classic), "CLASSIC");
    EXPECT_EQ(androidName(TextFont::typewriter), "TYPEWRITER");
    EXPECT_EQ(androidName(TextFont::groovy), "GROOVY");
}

TEST(RevisionEnums, FrameStyleStoredNames) {
    EXPECT_EQ(upperCaseName(FrameStyle::polaroid), "POLAROID");
    EXPECT_EQ(frameStyleNamed("OUTLINE"), FrameStyle::outline);
    EXPECT_EQ(frameStyleNamed("PLAIN"), FrameStyle::plain);
    EXPECT_EQ(frameStyleNamed("plain"), std::nullopt);
    EXPECT_EQ(frameStyleNamed(""), std::nullopt);
}

} // namespace orvi::RevisionWire
