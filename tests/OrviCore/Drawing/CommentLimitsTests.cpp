#include "OrviCore/Drawing/CommentLimits.h"

#include <gtest/gtest.h>

using namespace orvi;

namespace {
std::string repeated(std::string_view piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

NoteComment commentOfBytes(size_t bytes) {
    return NoteComment{"n", "c", "u", "d", std::string(bytes, 'x'), 0, CommentState::live, {}, {}};
}

constexpr std::string_view flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"; // two regional indicators
constexpr std::string_view acute = "\xCC\x81";                        // combining acute accent
} // namespace

TEST(CommentLimitsTest, CountsGraphemesAndBytes) {
    EXPECT_EQ(CommentLimits::graphemes(""), 0);
    EXPECT_EQ(CommentLimits::graphemes(flag), 1);
    EXPECT_EQ(CommentLimits::bytes(flag), 8);
    EXPECT_EQ(CommentLimits::graphemes("e" + std::string(acute) + "x"), 2);
    EXPECT_EQ(CommentLimits::graphemes("\r\n"), 1);
}

TEST(CommentLimitsTest, Rejection) {
    const std::optional<CommentRejection> accepted;
    const struct {
        const char* what;
        std::string text;
        std::optional<CommentRejection> result;
    } cases[] = {
        {"empty", "", CommentRejection::blank},
        {"three spaces", "   ", CommentRejection::blank},
        {"tab and line break", "\t\n", CommentRejection::blank},
        {"no-break and ideographic spaces", "\xC2\xA0\xE3\x80\x80", CommentRejection::blank},
        {"a letter between spaces", " a ", accepted},
        {"280 letters", std::string(280, 'a'), accepted},
        {"281 letters", std::string(281, 'a'), CommentRejection::tooLong},
        {"280 flags", repeated(flag, 280), accepted},
        {"281 flags", repeated(flag, 281), CommentRejection::tooLong},
        {"one letter with 5000 accents", "a" + repeated(acute, 5000), CommentRejection::tooLong},
        {"one letter with 4000 accents", "a" + repeated(acute, 4000), accepted},
        {"280 letters after a blank", " " + std::string(280, 'a'), CommentRejection::tooLong},
        {"blank and too long", std::string(9000, ' '), CommentRejection::blank},
        {"invalid UTF-8 is not blank", "\xFF", accepted},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommentLimits::rejection(c.text), c.result) << c.what;
    }
}

TEST(CommentStateTest, RawValues) {
    EXPECT_EQ(commentStateNamed("live"), CommentState::live);
    EXPECT_EQ(commentStateNamed("Live"), std::nullopt);
    EXPECT_EQ(commentStateNamed("sent"), std::nullopt);
    for (const CommentState state : allCommentStates) {
        EXPECT_EQ(commentStateNamed(rawValue(state)), state);
    }
}

TEST(LiveCommentPolicyTest, CanCompose) {
    std::vector<LivePeer> peers{{"me", true, "phone"}, {"friend", false, "tablet"}};
    EXPECT_FALSE(LiveCommentPolicy::canCompose("me", peers));
    EXPECT_FALSE(LiveCommentPolicy::canCompose("me", {}));
    peers.push_back({"friend", true, "phone"});
    EXPECT_TRUE(LiveCommentPolicy::canCompose("me", peers));
}

TEST(LiveCommentPolicyTest, Fits) {
    std::vector<NoteComment> held(98, commentOfBytes(1000));
    held.push_back(commentOfBytes(131000 - 98000));
    ASSERT_EQ(held.size(), 99u);
    EXPECT_TRUE(LiveCommentPolicy::fits(held, std::string(72, 'y')));
    EXPECT_FALSE(LiveCommentPolicy::fits(held, std::string(73, 'y')));
    held.push_back(commentOfBytes(0));
    EXPECT_FALSE(LiveCommentPolicy::fits(held, ""));
}
