#include "OrviCore/Live/LiveSession.h"

#include <algorithm>
#include <array>

namespace orvi {

namespace {

constexpr std::array<std::string_view, 4> signalTypeNames{"OFFER", "ANSWER", "ICE_CANDIDATE", "BYE"};

} // namespace

std::string_view rawValue(SignalType type) {
    return signalTypeNames[static_cast<size_t>(type)];
}

std::optional<SignalType> signalTypeNamed(std::string_view text) {
    const auto found = std::ranges::find(signalTypeNames, text);
    if (found == signalTypeNames.end()) {
        return std::nullopt;
    }
    return static_cast<SignalType>(found - signalTypeNames.begin());
}

} // namespace orvi

size_t std::hash<orvi::LiveMember>::operator()(const orvi::LiveMember& member) const noexcept {
    size_t seed = 0;
    for (const std::string* field : {&member.userId, &member.deviceId, &member.identityPublicKey}) {
        seed ^= std::hash<std::string>{}(*field) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}
