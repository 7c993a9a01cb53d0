#include "Orvi/Invites/ScanGate.h"

namespace orvi {

ScanGate::Outcome ScanGate::consider(std::string_view text) {
    if (accepted) {
        return Nothing{};
    }
    if (auto route = Route::fromScannedText(text, inviteHost)) {
        accepted = *route;
        return Accepted{std::move(*route)};
    }
    if (rejected == text) {
        return Nothing{};
    }
    rejected = std::string(text);
    return Rejected{};
}

} // namespace orvi
