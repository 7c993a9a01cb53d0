#include "Orvi/Groups/MemberOption.h"

#include <array>
#include <utility>

namespace orvi {

namespace {

constexpr std::array<std::pair<MemberOption, std::string_view>, 5> names{{
    {MemberOption::makeAdmin, "makeAdmin"},
    {MemberOption::makeMember, "makeMember"},
    {MemberOption::transferOwnership, "transferOwnership"},
    {MemberOption::addFriend, "addFriend"},
    {MemberOption::remove, "remove"},
}};

} // namespace

std::string_view rawValue(MemberOption option) {
    return names[static_cast<std::size_t>(option)].second;
}

std::optional<MemberOption> memberOptionFromRaw(std::string_view raw) {
    for (const auto& [option, name] : names) {
        if (name == raw) {
            return option;
        }
    }
    return std::nullopt;
}

} // namespace orvi
