#include "OrviCore/Live/LiveInvite.h"

#include <algorithm>
#include <array>

namespace orvi {

namespace {

constexpr std::array<std::string_view, 4> statusNames{"PENDING", "ACCEPTED", "CANCELLED", "EXPIRED"};

} // namespace

std::string_view rawValue(LiveInviteStatus status) {
    return statusNames[static_cast<size_t>(status)];
}

std::optional<LiveInviteStatus> liveInviteStatusNamed(std::string_view text) {
    const auto found = std::ranges::find(statusNames, text);
    if (found == statusNames.end()) {
        return std::nullopt;
    }
    return static_cast<LiveInviteStatus>(found - statusNames.begin());
}

} // namespace orvi
