#include "OrviCore/Concurrency/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

using namespace orvi;

namespace {

// How often the callables of one test were copied, moved and destroyed.
struct CallableCounts {
    int copies = 0;
    int moves = 0;
    int destroyed = 0;
};

// A callable of `size` bytes that counts what happens to it and gives its tag.
template <size_t size> struct CountedCallable {
    CallableCounts* counts;
    std::string tag;
    std::array<char, size> padding{};

    CountedCallable(CallableCounts* counts, std::string tag) : counts(counts), tag(std::move(tag)) {}
    CountedCallable(const CountedCallable& other) : counts(other.counts), tag(other.tag) { ++counts->copies; }
    CountedCallable(CountedCallable&& other) noexcept : counts(other.counts), tag(std::move(other.tag)) {
        ++counts->moves;
    }
    ~CountedCallable() { ++counts->destroyed; }
    std::string operator()(const std::string& suffix) { return tag + suffix; }
};

using SmallCallable = CountedCallable<8>;
using LargeCallable = CountedCallable<InlineFunction<void()>::capacity>;

template <class Callable> void expectMadeInPlace() {
    CallableCounts counts;
    {
        InlineFunction<std::string(const std::string&)> made(std::in_place_type<Callable>, &counts, "made");
        EXPECT_EQ(made(""), "made");
        EXPECT_EQ(counts.copies + counts.moves, 0);
    }
    EXPECT_EQ(counts.destroyed, 1);
}

} // namespace

TEST(InlineFunction, KeepsASmallCallableInsideAndALargeOneOnTheHeapAndEndsEachOnce) {
    static_assert(sizeof(SmallCallable) <= InlineFunction<void()>::capacity);
    static_assert(sizeof(LargeCallable) > InlineFunction<void()>::capacity);
    CallableCounts small;
    CallableCounts large;
    {
        InlineFunction<std::string(const std::string&)> first(SmallCallable(&small, "small"));
        InlineFunction<std::string(const std::string&)> second(LargeCallable(&large, "large"));
        // Moving a function moves a callable kept inside and leaves one on the heap where it is.
        auto movedSmall = std::move(first);
        auto movedLarge = std::move(second);
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
        EXPECT_EQ(movedSmall("!"), "small!");
        EXPECT_EQ(movedLarge("?"), "large?");
        EXPECT_EQ(small.moves, 2); // into the function, and on to the next
        EXPECT_EQ(large.moves, 1); // onto the heap only

        // Assigning over a function ends the callable it held.
        movedSmall = std::move(movedLarge);
        EXPECT_EQ(small.destroyed, small.moves + 1);
        EXPECT_EQ(movedSmall("."), "large.");
    }
    EXPECT_EQ(small.copies + large.copies, 0);
    EXPECT_EQ(small.destroyed, small.moves + 1);
    EXPECT_EQ(large.destroyed, large.moves + 1);
}

TEST(InlineFunction, MakesItsCallableInPlaceFromTheArgumentsGiven) {
    expectMadeInPlace<SmallCallable>();
    expectMadeInPlace<LargeCallable>();
}

TEST(InlineFunction, HoldsWhatOnlyMoves) {
    InlineFunction<int()> function([held = std::make_unique<int>(7)] { return *held; });
    InlineFunction<int()> moved;
    EXPECT_FALSE(moved);
    moved = std::move(function);
    EXPECT_EQ(moved(), 7);
}
