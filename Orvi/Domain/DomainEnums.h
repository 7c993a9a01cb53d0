#pragma once

#include "OrviCore/Support/RawValues.h"

#include <array>
#include <functional>
#include <string_view>

// The enumerations of the app's records that travel as texts; texts compare exactly.
namespace orvi {

enum class ConversationType { direct, group };
enum class GroupRole { owner, admin, member };
// `friend_`: the case is "friend", a reserved word here.
enum class RelationshipType { friend_, partner };

template <> struct RawValues<ConversationType> {
    static constexpr std::array<std::string_view, 2> values{"DIRECT", "GROUP"};
};
template <> struct RawValues<GroupRole> {
    static constexpr std::array<std::string_view, 3> values{"OWNER", "ADMIN", "MEMBER"};
};
template <> struct RawValues<RelationshipType> {
    static constexpr std::array<std::string_view, 2> values{"FRIEND", "PARTNER"};
};

// Enumerations with texts hash by their text.
template <RawValued E> struct RawValueHash {
    size_t operator()(E value) const noexcept { return std::hash<std::string_view>{}(rawValue(value)); }
};

} // namespace orvi

template <> struct std::hash<orvi::ConversationType> : orvi::RawValueHash<orvi::ConversationType> {};
template <> struct std::hash<orvi::GroupRole> : orvi::RawValueHash<orvi::GroupRole> {};
template <> struct std::hash<orvi::RelationshipType> : orvi::RawValueHash<orvi::RelationshipType> {};
