#pragma once

#include <optional>
#include <string_view>

namespace orvi {

// An action offered on one member of a group, in the order the member's menu lists them.
enum class MemberOption { makeAdmin, makeMember, transferOwnership, addFriend, remove };

// The case's name.
std::string_view rawValue(MemberOption option);
std::optional<MemberOption> memberOptionFromRaw(std::string_view raw);

} // namespace orvi
