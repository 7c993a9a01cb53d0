#include "OrviCore/Support/PercentEncoding.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

TEST(PercentEncoding, EscapesEveryByteOutsideTheKeptSetInUpperCaseHex) {
    EXPECT_EQ(percentEncoded("Az09-._~"), "Az09-._~");
    EXPECT_EQ(percentEncoded("\xC3\xA9 =&?%+/:\x7F"), "%C3%A9%20%3D%26%3F%25%2B%2F%3A%7F");
    EXPECT_EQ(percentEncoded("a/b c", [](unsigned char byte) { return byte == '/' || isUnreservedUrlByte(byte); }),
              "a/b%20c");
    // Bytes above ASCII are never letters, whatever the locale calls them.
    EXPECT_FALSE(isUnreservedUrlByte(0xE9));
}

TEST(PercentEncoding, DecodesEscapesAndRefusesBrokenOnes) {
    const struct {
        std::string_view text;
        bool plusIsSpace;
        std::optional<std::string> decoded;
    } cases[] = {
        {"%C3%a9%20x", false, "\xC3\xA9 x"},
        {"a+b", false, "a+b"},
        {"a+b%2B", true, "a b+"},
        {"%00", false, std::string(1, '\0')},
        {"", false, ""},
        {"%", false, std::nullopt},
        {"a%4", false, std::nullopt},
        {"%zz", false, std::nullopt},
        {"%4G", false, std::nullopt},
        {"%+1", true, std::nullopt},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(percentDecoded(each.text, each.plusIsSpace), each.decoded) << each.text;
    }
    for (const std::string text : {"x y/é?&=", "\x01\xFF%"}) {
        EXPECT_EQ(percentDecoded(percentEncoded(text)), text);
    }
}

} // namespace
} // namespace orvi
