#include "OrviCore/Drawing/ChunkedList.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace orvi {
namespace {

using List = ChunkedList<int>;

// Random edits across several chunk boundaries, each checked against a vector; a copy taken before
// an edit must still hold what it held, however much the two share. Every third edit is made on a
// list that shares nothing.
TEST(ChunkedList, EditsMatchAVectorAndLeaveEarlierCopiesAlone) {
    std::mt19937 random(11);
    List list;
    std::vector<int> model;
    for (int step = 0; step < 6000; ++step) {
        const std::optional<List> before = step % 3 == 0 ? std::nullopt : std::optional(list);
        const std::vector<int> modelBefore = model;
        const int value = step;
        const size_t at = model.empty() ? 0 : random() % model.size();
        switch (random() % 8) {
        case 0:
        case 1:
        case 2:
            list.push_back(value);
            model.push_back(value);
            break;
        case 3:
            if (!model.empty()) {
                list.pop_back();
                model.pop_back();
            }
            break;
        case 4:
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), value);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), value);
            break;
        case 5:
            if (!model.empty()) {
                list.set(at, value);
                model[at] = value;
            }
            break;
        case 6: {
            const int divisor = 5 + static_cast<int>(random() % 20);
            const auto remove = [divisor](int v) { return v % divisor == 0; };
            EXPECT_EQ(list.eraseIf(remove), std::erase_if(model, remove));
            break;
        }
        default:
            if (random() % 40 == 0) {
                list.clear();
                model.clear();
            }
        }
        ASSERT_EQ(list.vector(), model) << "step " << step;
        if (before) {
            ASSERT_EQ(before->vector(), modelBefore) << "step " << step;
            ASSERT_EQ(list == *before, model == modelBefore) << "step " << step;
        }
    }
}

TEST(ChunkedList, ReadsAndComparesLikeAVector) {
    std::vector<int> values(70);
    for (int i = 0; i < 70; ++i) {
        values[size_t(i)] = i * 3;
    }
    const List list(values);
    EXPECT_EQ(list.size(), 70u);
    EXPECT_EQ(list.front(), 0);
    EXPECT_EQ(list.back(), 207);
    EXPECT_EQ(list[33], 99);
    EXPECT_THROW((void)list.at(70), std::out_of_range);
    EXPECT_EQ(std::vector<int>(list.begin() + 30, list.end() - 30),
              std::vector<int>(values.begin() + 30, values.end() - 30));
    EXPECT_EQ(list, values);
    // Equal values in chunks of their own compare equal; one value apart does not.
    List rebuilt;
    for (const int value : values) {
        rebuilt.push_back(value);
    }
    EXPECT_EQ(rebuilt, list);
    rebuilt.set(69, 1);
    EXPECT_NE(rebuilt, list);
    EXPECT_NE(List(std::vector<int>(values.begin(), values.end() - 1)), list);
    EXPECT_EQ(List{}, List(std::vector<int>{}));

    // Two copies that go on from one list each keep their own last value.
    List first = list;
    List second = list;
    first.push_back(-1);
    second.push_back(-2);
    first.push_back(-3);
    EXPECT_EQ(list.size(), 70u);
    EXPECT_EQ(first.back(), -3);
    EXPECT_EQ(first[70], -1);
    EXPECT_EQ(second.back(), -2);
    EXPECT_EQ(second.size(), 71u);
    // A moved-from list is empty.
    const List taken = std::move(first);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(taken.size(), 72u);
}

// A copy that takes its last value away and puts the same value back serves itself from the slot the
// other list wrote; what either adds after that is its own.
TEST(ChunkedList, AValuePutBackWhereItWasLeavesBothListsTheirOwn) {
    const List original{1, 2, 3};
    List undone = original;
    undone.pop_back();
    List redone = undone;
    redone.push_back(3);
    EXPECT_EQ(redone, original);
    undone.push_back(4);
    redone.push_back(5);
    List grown = original;
    grown.push_back(6);
    EXPECT_EQ(original.vector(), (std::vector{1, 2, 3}));
    EXPECT_EQ(undone.vector(), (std::vector{1, 2, 4}));
    EXPECT_EQ(redone.vector(), (std::vector{1, 2, 3, 5}));
    EXPECT_EQ(grown.vector(), (std::vector{1, 2, 3, 6}));
}

} // namespace
} // namespace orvi
