#include "OrviCore/Drawing/MarkOrder.h"

#include "MarkFixtures.h"

#include <gtest/gtest.h>

using namespace orvi;
using fixtures::idsOf;
using fixtures::stroke;
using fixtures::strokeOfPoints;

namespace {
std::vector<Mark> marksOf(std::initializer_list<const char*> ids) {
    std::vector<Mark> marks;
    for (const char* id : ids) {
        marks.push_back(Mark::ink(*stroke(id, {})));
    }
    return marks;
}

} // namespace

TEST(MarkOrderTest, ObserveNumbersNewIdsOnly) {
    MarkOrder order;
    order.observe(marksOf({"a", "b", "c"}));
    EXPECT_EQ(order.ordinals, (std::map<std::string, int64_t>{{"a", 1}, {"b", 2}, {"c", 3}}));
    order.observe(marksOf({"c", "d", "a", "d"}));
    EXPECT_EQ(order.ordinals, (std::map<std::string, int64_t>{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}));
}

TEST(MarkOrderTest, SortedPutsUnseenFirstThenFirstSeenOrder) {
    MarkOrder order;
    order.observe(marksOf({"a", "b", "c"}));
    order.observe(marksOf({"c", "d", "a"}));
    using Ids = std::vector<std::string>;
    EXPECT_EQ(idsOf(order.sorted(marksOf({"d", "x", "b", "a", "y"}))), (Ids{"x", "y", "a", "b", "d"}));
    EXPECT_EQ(idsOf(order.sorted(marksOf({"d"}))), (Ids{"d"}));
    EXPECT_TRUE(order.sorted({}).empty());

    // Two marks of one id stay in input order.
    std::vector<Mark> twins{Mark::ink(*stroke("b", {}, DrawingTool::pen, 1)),
                            Mark::ink(*strokeOfPoints("a", 1)),
                            Mark::ink(*stroke("b", {}, DrawingTool::pen, 2))};
    const auto sorted = order.sorted(twins);
    EXPECT_EQ(idsOf(sorted), (Ids{"a", "b", "b"}));
    EXPECT_EQ(sorted[1].ink()->colorARGB, 1u);
    EXPECT_EQ(sorted[2].ink()->colorARGB, 2u);
}

TEST(MarkOrderTest, EqualityFollowsFirstSeenOrder) {
    MarkOrder first, second, other;
    first.observe(marksOf({"a", "b"}));
    second.observe(marksOf({"a"}));
    second.observe(marksOf({"b", "a"}));
    other.observe(marksOf({"b", "a"}));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}
