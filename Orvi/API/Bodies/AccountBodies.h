#pragma once

#include "Orvi/API/Bodies/Body.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Enrolling an installation, push registration, devices and profiles.
namespace orvi::api {

struct EnrollmentRequestDTO {
    static constexpr bool requestOnly = true;
    std::string installationId{};
    std::string identityPublicKey{};
    std::optional<std::string> deviceName{};
    std::optional<std::string> displayName{};
    std::optional<std::string> fcmToken{};
    // The highest revision-delta format version this installation reads.
    int64_t maxRevisionFormatVersion = 8;

    friend bool operator==(const EnrollmentRequestDTO&, const EnrollmentRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("installationId", self.installationId);
        visit("identityPublicKey", self.identityPublicKey);
        visit("deviceName", self.deviceName);
        visit("displayName", self.displayName);
        visit("fcmToken", self.fcmToken);
        visit("maxRevisionFormatVersion", self.maxRevisionFormatVersion);
    }
};

struct UpdateFcmTokenRequestDTO {
    static constexpr bool requestOnly = true;
    std::string fcmToken{};
    std::string pushPlatform = "APPLE";

    friend bool operator==(const UpdateFcmTokenRequestDTO&, const UpdateFcmTokenRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("fcmToken", self.fcmToken);
        visit("pushPlatform", self.pushPlatform);
    }
};

struct MutedConversationsRequestDTO {
    static constexpr bool requestOnly = true;
    std::vector<std::string> conversationIds{};

    friend bool operator==(const MutedConversationsRequestDTO&,
                           const MutedConversationsRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("conversationIds", self.conversationIds);
    }
};

// Renames the device, or with the version alone declares the readable revision format.
struct UpdateDeviceNameRequestDTO {
    static constexpr bool requestOnly = true;
    std::optional<std::string> deviceName{};
    std::optional<int64_t> maxRevisionFormatVersion{};

    friend bool operator==(const UpdateDeviceNameRequestDTO&, const UpdateDeviceNameRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("deviceName", self.deviceName);
        visit("maxRevisionFormatVersion", self.maxRevisionFormatVersion);
    }
};

struct UpdateProfileRequestDTO {
    static constexpr bool requestOnly = true;
    std::optional<std::string> displayName{};
    std::optional<std::string> avatarMediaId{};
    std::optional<bool> removeAvatar{};

    friend bool operator==(const UpdateProfileRequestDTO&, const UpdateProfileRequestDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("displayName", self.displayName);
        visit("avatarMediaId", self.avatarMediaId);
        visit("removeAvatar", self.removeAvatar);
    }
};

struct EnrollmentResponseDTO {
    std::string userId{};
    std::string displayName{};
    std::string deviceId{};
    int64_t createdAt = 0;

    friend bool operator==(const EnrollmentResponseDTO&, const EnrollmentResponseDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("displayName", self.displayName);
        visit("deviceId", self.deviceId);
        visit("createdAt", self.createdAt);
    }
};

struct ProfileDeviceDTO {
    std::string deviceId{};
    bool hasFcmToken = false;

    friend bool operator==(const ProfileDeviceDTO&, const ProfileDeviceDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("deviceId", self.deviceId);
        visit("hasFcmToken", self.hasFcmToken);
    }
};

// The signed-in user's own profile, as seen from this device.
struct ProfileDTO {
    std::string userId{};
    std::string displayName{};
    std::optional<std::string> avatarMediaId{};
    int64_t avatarVersion = 0;
    ProfileDeviceDTO device{};
    std::optional<std::string> role{};

    friend bool operator==(const ProfileDTO&, const ProfileDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("displayName", self.displayName);
        visit("avatarMediaId", self.avatarMediaId);
        visit("avatarVersion", self.avatarVersion, 0);
        visit("device", self.device);
        visit("role", self.role);
    }
};

// Another person's public profile, and the answer to a profile update.
struct UserProfileDTO {
    std::string userId{};
    std::string displayName{};
    std::optional<std::string> avatarMediaId{};
    int64_t avatarVersion = 0;

    friend bool operator==(const UserProfileDTO&, const UserProfileDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("userId", self.userId);
        visit("displayName", self.displayName);
        visit("avatarMediaId", self.avatarMediaId);
        visit("avatarVersion", self.avatarVersion, 0);
    }
};

struct DeviceSummaryDTO {
    std::string deviceId{};
    std::optional<std::string> name{};
    int64_t createdAt = 0;
    std::optional<int64_t> revokedAt{};
    bool current = false;

    friend bool operator==(const DeviceSummaryDTO&, const DeviceSummaryDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("deviceId", self.deviceId);
        visit("name", self.name);
        visit("createdAt", self.createdAt);
        visit("revokedAt", self.revokedAt);
        visit("current", self.current, false);
    }
};

// Every device the server lists for the account, revoked ones included.
struct DeviceListDTO {
    std::vector<DeviceSummaryDTO> devices{};

    friend bool operator==(const DeviceListDTO&, const DeviceListDTO&) = default;
    template <class Self, class Visit> static void describe(Self& self, Visit& visit) {
        visit("devices", self.devices);
    }
};

} // namespace orvi::api
