#include "OrviCore/Render/TextLayout.h"
#include "OrviCore/Render/TextLayoutCache.h"
#include "tests/OrviCore/Render/TextLayoutTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvi {
namespace {

using RevisionWire::TextFont;
using TextLayout::LineRange;

// Every code unit 10 wide, so the breaks can be worked out by hand.
std::vector<LineRange> breakEvenly(std::u16string_view paragraph, double width) {
    return TextLayout::breakLines(paragraph, width,
                                  [](size_t start, size_t end) { return 10.0 * (end - start); });
}

TEST(TextLineBreaking, BreaksGreedilyAfterSpacesAndCutsWordsTooLongBetweenComposedCharacters) {
    struct Case {
        const char* name;
        std::u16string paragraph;
        double width;
        std::vector<LineRange> lines;
    };
    const std::vector<Case> cases = {
        {"empty", u"", 50, {{0, 0, false}}},
        {"fits", u"aaa bbb", 70, {{0, 7, false}}},
        // Trailing spaces never count against the width, and stay on the line they end.
        {"wraps after the spaces", u"aaa  bbb", 30, {{0, 5, true}, {5, 8, false}}},
        {"greedy", u"aa bb cc dd", 50, {{0, 6, true}, {6, 11, false}}},
        // A word wider than the line is cut where the next character would no longer fit.
        {"cut word", u"abcdefg", 30, {{0, 3, true}, {3, 6, true}, {6, 7, false}}},
        {"cut after a line", u"ab cdefgh", 40, {{0, 3, true}, {3, 7, true}, {7, 9, false}}},
        // The first character stays even when it alone is too wide.
        {"first character stays", u"ab", 5, {{0, 1, true}, {1, 2, false}}},
        {"lone character too wide", u"a", 5, {{0, 1, false}}},
        {"too wide before spaces", u"a b", 5, {{0, 2, true}, {2, 3, false}}},
        // Surrogate pairs and combining marks are cut around, never through.
        {"surrogate pairs", u"\U0001F600\U0001F600\U0001F600", 45, {{0, 4, true}, {4, 6, false}}},
        {"combining marks", u"e\u0301e\u0301e\u0301", 45, {{0, 4, true}, {4, 6, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(breakEvenly(c.paragraph, c.width), c.lines);
    }
}

TEST(TextLineBreaking, NoLineBeginsWithAClosingMark) {
    for (char16_t mark : std::u16string_view(u"!?,.:;/)]}！？，。、")) {
        SCOPED_TRACE(static_cast<int>(mark));
        EXPECT_TRUE(TextLayout::isNoLineStart(mark));
        // "aa ,b": no break before the comma, so the word is cut after it instead.
        const std::u16string paragraph = std::u16string(u"aa ") + mark + u"b";
        EXPECT_EQ(breakEvenly(paragraph, 45), (std::vector<LineRange>{{0, 4, true}, {4, 5, false}}));
    }
    EXPECT_FALSE(TextLayout::isNoLineStart(u'x'));
    EXPECT_FALSE(TextLayout::isNoLineStart(u'('));
    EXPECT_EQ(breakEvenly(u"aa xb", 45), (std::vector<LineRange>{{0, 3, true}, {3, 5, false}}));
    // The break moves on to the next run of spaces.
    EXPECT_EQ(breakEvenly(u"aa .b cc", 50), (std::vector<LineRange>{{0, 6, true}, {6, 8, false}}));
}

class TextLayoutInFaces : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(testing::useBundledFaces()); }

    static bool in256ths(double value) { return value * 256 == std::floor(value * 256); }
};

TEST_F(TextLayoutInFaces, EveryWidthIsWholeIn256thsAndTheBlockFollowsItsLines) {
    for (TextFont font : RevisionWire::offeredTextFonts()) {
        SCOPED_TRACE(std::string(RevisionWire::fileName(font)));
        const auto block = TextLayout::measure("Hi  a 7 ", font);
        ASSERT_EQ(block->lines.size(), 1u);
        const TextLayout::Line& line = block->lines[0];
        ASSERT_EQ(line.pieces.size(), 6u); // words and runs of spaces, the trailing space included
        double sum = 0;
        for (const TextLayout::Piece& piece : line.pieces) {
            EXPECT_TRUE(in256ths(piece.width));
            EXPECT_GT(piece.width, 0);
            sum += piece.width;
        }
        EXPECT_EQ(line.width, sum);
        EXPECT_EQ(block->layoutWidth, std::ceil(sum));
        EXPECT_EQ(line.left, std::floor((block->layoutWidth - std::ceil(sum)) / 2));
        EXPECT_EQ(block->width, sum + 80);
        EXPECT_EQ(block->height, line.bottom - line.top + 48);
        EXPECT_EQ(line.top, 0);
        EXPECT_EQ(line.baseline, std::round(line.baseline));
        EXPECT_EQ(block->aspectRatio(), static_cast<float>(block->width / block->height));
    }
}

TEST_F(TextLayoutInFaces, AnEmptyTextIsOneEmptyLineOnTheNarrowestBlock) {
    const auto empty = TextLayout::measure("", TextFont::classic);
    const auto letter = TextLayout::measure("x", TextFont::classic);
    ASSERT_EQ(empty->lines.size(), 1u);
    EXPECT_EQ(empty->lines[0].start, 0u);
    EXPECT_EQ(empty->lines[0].end, 0u);
    EXPECT_TRUE(empty->lines[0].pieces.empty());
    EXPECT_EQ(empty->layoutWidth, 1);
    EXPECT_EQ(empty->width, 86);
    EXPECT_EQ(empty->height, letter->height);
    EXPECT_GT(empty->height, 48);
}

TEST_F(TextLayoutInFaces, ParagraphsAreLinesWhoseEndsTakeInTheirLineFeed) {
    const auto block = TextLayout::measure("one\nlonger two\n3", TextFont::serif);
    ASSERT_EQ(block->lines.size(), 3u);
    const double height = block->lines[0].bottom - block->lines[0].top;
    const std::vector<std::pair<size_t, size_t>> ranges = {{0, 4}, {4, 15}, {15, 16}};
    for (size_t index = 0; index < 3; ++index) {
        const TextLayout::Line& line = block->lines[index];
        EXPECT_EQ(std::pair(line.start, line.end), ranges[index]);
        EXPECT_EQ(line.top, index * height);
        EXPECT_EQ(line.left, std::floor((block->layoutWidth - std::ceil(line.width)) / 2));
    }
    // The widest paragraph sets the layout width; the others are centred within it.
    EXPECT_EQ(block->layoutWidth, std::ceil(block->lines[1].width));
    EXPECT_GT(block->lines[0].left, 0);
    EXPECT_EQ(block->height, 3 * height + 48);
    // Offsets count UTF-16 code units: an emoji is two.
    const auto emoji = TextLayout::measure("\xF0\x9F\x98\x80\nb", TextFont::classic);
    EXPECT_EQ(emoji->lines[0].end, 3u);
    EXPECT_EQ(emoji->lines[1].start, 3u);
}

TEST_F(TextLayoutInFaces, LongParagraphsWrapAt880AndLongWordsAreCut) {
    const std::string words = "the quick brown fox jumps over the lazy dog and keeps on running far away";
    const std::string word(40, 'W');
    for (const std::string& text : {words, word}) {
        SCOPED_TRACE(text);
        const auto block = TextLayout::measure(text, TextFont::classic);
        EXPECT_EQ(block->layoutWidth, 880);
        ASSERT_GT(block->lines.size(), 1u);
        size_t next = 0;
        for (const TextLayout::Line& line : block->lines) {
            EXPECT_EQ(line.start, next); // the lines cover the text without a gap
            next = line.end;
            double inked = 0;
            for (const TextLayout::Piece& piece : line.pieces) {
                inked += text[piece.start] == ' ' && &piece == &line.pieces.back() ? 0 : piece.width;
            }
            EXPECT_LE(inked, 880);
            EXPECT_NE(text[line.start], ' ');
        }
        EXPECT_EQ(next, text.size());
    }
}

TEST(TextLayoutCache, EvictsInInsertionOrderAndDropsBlocksOfEarlierFaces) {
    TextLayout::Cache cache;
    auto block = std::make_shared<const TextLayout::Block>();
    const auto key = [](int n) { return TextLayout::Key{std::to_string(n), TextFont::classic}; };
    for (int n = 0; n < 64; ++n) {
        cache.insert(key(n), block, 1);
    }
    EXPECT_EQ(cache.find(key(0), 1), block); // a hit does not make the key younger
    cache.insert(key(0), block, 1);          // nor does storing it again
    cache.insert(key(64), block, 1);
    EXPECT_EQ(cache.size(), 64u);
    EXPECT_EQ(cache.find(key(0), 1), nullptr);
    EXPECT_EQ(cache.find(key(1), 1), block);
    EXPECT_EQ(cache.find({"1", TextFont::strong}, 1), nullptr);

    // A block laid out before a registration is never stored or handed out after it.
    cache.insert(key(65), block, 0);
    EXPECT_EQ(cache.find(key(65), 1), nullptr);
    EXPECT_EQ(cache.find(key(1), 2), nullptr);
    EXPECT_EQ(cache.size(), 0u);
    cache.insert(key(1), block, 1);
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(TextLayoutInFaces, MeasuringKeepsBlocksUntilTheNextRegistration) {
    const auto first = TextLayout::measure("kept", TextFont::handwritten);
    EXPECT_EQ(TextLayout::measure("kept", TextFont::handwritten), first);
    EXPECT_NE(TextLayout::measure("kept", TextFont::neat), first);
    EXPECT_EQ(TextLayout::aspectRatio(WrittenText("kept", TextFont::handwritten, 0, std::nullopt)),
              first->aspectRatio());

    ASSERT_TRUE(testing::useBundledFaces());
    const auto again = TextLayout::measure("kept", TextFont::handwritten);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->width, first->width);
}

} // namespace
} // namespace orvi
