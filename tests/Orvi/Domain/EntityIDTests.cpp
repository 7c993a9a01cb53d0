#include "Orvi/Domain/EntityID.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

using namespace orvi;

namespace {

template <class A, class B>
concept Comparable = requires(const A& a, const B& b) {
    a == b;
};

} // namespace

TEST(EntityID, EmptyTextIsAValidIdentifier) {
    const EntityID<NoteKind> empty{""};
    EXPECT_EQ(empty, EntityID<NoteKind>{});
    std::ostringstream printed;
    printed << empty;
    EXPECT_EQ(printed.str(), "");
}

TEST(EntityID, ComparesAndHashesByExactRawValue) {
    const EntityID<UserKind> lower{"abc"};
    EXPECT_EQ(lower, EntityID<UserKind>{"abc"});
    EXPECT_NE(lower, EntityID<UserKind>{"ABC"});
    EXPECT_EQ(std::hash<EntityID<UserKind>>{}(lower), std::hash<std::string>{}("abc"));
    const std::unordered_set<EntityID<UserKind>> ids{lower, EntityID<UserKind>{"abc"},
                                                     EntityID<UserKind>{"ABC"}};
    EXPECT_EQ(ids.size(), 2u);
    std::ostringstream printed;
    printed << EntityID<UserKind>{"c1/x"};
    EXPECT_EQ(printed.str(), "c1/x");
}

TEST(EntityID, KindsAreDistinctTypes) {
    static_assert(!std::is_convertible_v<EntityID<UserKind>, EntityID<ConversationKind>>);
    static_assert(!std::is_convertible_v<std::string, EntityID<NoteKind>>);
    const EntityID<UserKind> user{"u1"};
    EXPECT_EQ(EntityID<ConversationKind>{user.rawValue}.rawValue, "u1");
}

TEST(EntityID, MeetsPlainTextButNeverAnotherKind) {
    static_assert(!Comparable<EntityID<NoteKind>, EntityID<ConversationKind>>);
    const EntityID<NoteKind> note = "n1";
    EXPECT_TRUE(note == "n1");
    EXPECT_TRUE(note == std::string("n1"));
    EXPECT_FALSE(note == std::string_view("N1"));
    const std::set<EntityID<NoteKind>> ordered{"b", "a", "ab"};
    EXPECT_EQ(std::vector<EntityID<NoteKind>>(ordered.begin(), ordered.end()),
              (std::vector<EntityID<NoteKind>>{"a", "ab", "b"}));
}
