#pragma once

#include "Orvi/Domain/EntityID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvi {

// The signed-in user's own profile on this device.
struct Profile {
    EntityID<UserKind> userId{};
    std::string displayName{};
    std::string deviceId{};
    bool hasPushToken = false; // the server holds a push token for this device
    std::optional<std::string> avatarMediaId{};
    int64_t avatarVersion = 0;

    friend bool operator==(const Profile&, const Profile&) = default;
};

// Another person's public profile.
struct PeerProfile {
    EntityID<UserKind> userId{};
    std::string displayName{};
    std::optional<std::string> avatarMediaId{};
    int64_t avatarVersion = 0;

    friend bool operator==(const PeerProfile&, const PeerProfile&) = default;
};

// One of the user's enrolled devices.
struct DeviceSummary {
    std::string deviceId{};
    std::optional<std::string> name{};
    int64_t createdAt = 0;
    bool current = false; // the device the app runs on

    friend bool operator==(const DeviceSummary&, const DeviceSummary&) = default;
};

} // namespace orvi
