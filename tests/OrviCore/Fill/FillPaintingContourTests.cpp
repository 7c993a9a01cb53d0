#include "OrviCore/Fill/FillPaintingContour.h"

#include "OrviCore/Wire/FillContours.h"
#include "tests/OrviCore/Fill/FillPaintingFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvi;
using namespace orvi::testing;
using FillRaster::ContourPath;
using Element = ContourPath::Element;

namespace {

// Contour bytes written by hand: numbers as 7-bit groups, moves zigzag-coded.
struct ContourBytes {
    std::vector<uint8_t> bytes;

    ContourBytes& number(uint64_t value) {
        while (value >= 0x80) {
            bytes.push_back(static_cast<uint8_t>(value | 0x80));
            value >>= 7;
        }
        bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    ContourBytes& move(int64_t value) { return number(static_cast<uint64_t>((value << 1) ^ (value >> 63))); }
    // One contour through the corners, the first plain and each further one as a move.
    ContourBytes& contour(const std::vector<std::pair<int64_t, int64_t>>& corners) {
        number(corners.size()).number(0).number(corners[0].first).number(corners[0].second);
        for (size_t i = 1; i < corners.size(); ++i) {
            move(corners[i].first - corners[i - 1].first).move(corners[i].second - corners[i - 1].second);
        }
        return *this;
    }
};

std::vector<uint8_t> square(int64_t side, int64_t at = 0) {
    return ContourBytes{}
        .number(1)
        .contour({{at, at}, {at + side, at}, {at + side, at + side}, {at, at + side}})
        .bytes;
}

} // namespace

TEST(FillPaintingContour, ShortEdgesAreRoundedAndLongOnesStaySharp) {
    // Sides of 8 round every corner: each point gives a line to the incoming midpoint and a curve.
    const std::optional<ContourPath> round = FillRaster::readContourPath(square(8), 20, 20);
    ASSERT_TRUE(round.has_value());
    ASSERT_EQ(round->elements.size(), 1u + 4 * 2 + 1);
    EXPECT_EQ(round->elements[0], (Element{Element::move, 0, 4}));
    EXPECT_EQ(round->elements[1], (Element{Element::line, 0, 4}));
    EXPECT_EQ(round->elements[2], (Element{Element::quadratic, 4, 0, 0, 0}));
    EXPECT_EQ(round->elements.back().kind, Element::close);

    const std::optional<ContourPath> sharp = FillRaster::readContourPath(square(9), 20, 20);
    ASSERT_TRUE(sharp.has_value());
    const std::vector<Element> expected{{Element::move, 0, 0}, {Element::line, 0, 0}, {Element::line, 9, 0},
                                        {Element::line, 9, 9}, {Element::line, 0, 9}, {Element::close}};
    EXPECT_EQ(sharp->elements, expected);

    // A corner is rounded only when both its edges are short: a 9 × 2 box rounds none.
    const std::vector<uint8_t> box = ContourBytes{}.number(1).contour({{0, 0}, {9, 0}, {9, 2}, {0, 2}}).bytes;
    const std::optional<ContourPath> flat = FillRaster::readContourPath(box, 20, 20);
    ASSERT_TRUE(flat.has_value());
    EXPECT_TRUE(
        std::ranges::none_of(flat->elements, [](const Element& e) { return e.kind == Element::quadratic; }));
}

TEST(FillPaintingContour, RefusesMalformedOrOversizedEncodings) {
    std::vector<uint8_t> trailing = square(4);
    trailing.push_back(0);
    std::vector<uint8_t> cutOff = square(4);
    cutOff.pop_back();
    std::vector<uint8_t> overlongCount{0x81, 0x80, 0x80, 0x80, 0x80, 0x00};
    ContourBytes tooMany;
    tooMany.number(ContourPath::maxContours + 1);
    for (int64_t i = 0; i <= ContourPath::maxContours; ++i) {
        tooMany.contour({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    }
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> cases{
        {"three points", ContourBytes{}.number(1).contour({{0, 0}, {4, 0}, {4, 4}}).bytes},
        {"x past the grid", ContourBytes{}.number(1).contour({{0, 0}, {21, 0}, {21, 4}, {0, 4}}).bytes},
        {"y below zero", ContourBytes{}.number(1).contour({{0, 0}, {4, 0}, {4, -1}, {0, -1}}).bytes},
        {"no contours", ContourBytes{}.number(0).bytes},
        {"too many contours", tooMany.bytes},
        {"too many points", ContourBytes{}.number(1).number(ContourPath::maxPoints + 1).bytes},
        {"trailing byte", trailing},
        {"cut off", cutOff},
        {"six-byte number", overlongCount},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(FillRaster::readContourPath(bytes, 20, 20).has_value()) << name;
    }
    // The very edge of the grid is still inside it.
    EXPECT_TRUE(FillRaster::readContourPath(square(20), 20, 20).has_value());
}

TEST(FillPaintingContour, PointsOverAllContoursAreCappedTogether) {
    // Two staircase contours of 50001 corners each: fine alone, too many together.
    ContourBytes two;
    two.number(2);
    for (int contour = 0; contour < 2; ++contour) {
        two.number(50001).number(0).number(0).number(0);
        for (int i = 1; i < 50001; ++i) {
            two.move(i % 2 == 1 ? 1 : 0).move(i % 2 == 0 ? 1 : 0);
        }
    }
    EXPECT_FALSE(FillRaster::readContourPath(two.bytes, 30000, 30000).has_value());
}

TEST(FillPaintingContour, OutlineOfAFillFollowsItsContours) {
    const Fill ring = fillWhere(12, 12, [](int64_t x, int64_t y) {
        const bool outer = x >= 1 && x < 11 && y >= 1 && y < 11;
        const bool inner = x >= 4 && x < 8 && y >= 4 && y < 8;
        return outer && !inner;
    });
    const std::optional<ContourPath> path = FillRaster::contourPath(ring.packedMask, 12, 12);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(std::ranges::count(path->elements, Element::close, &Element::kind), 2);
    Fill empty = ring;
    std::ranges::fill(empty.packedMask, 0);
    EXPECT_FALSE(FillRaster::contourPath(empty.packedMask, 12, 12).has_value());
}
