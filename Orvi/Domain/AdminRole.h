#pragma once

#include <optional>
#include <string_view>

namespace orvi {

// The staff roles of the admin console; their raw values are those the server uses.
enum class AdminRole { owner, admin };

inline std::string_view rawValue(AdminRole role) {
    return role == AdminRole::owner ? "OWNER" : "ADMIN";
}

inline std::optional<AdminRole> adminRoleFromRaw(std::string_view raw) {
    if (raw == "OWNER") {
        return AdminRole::owner;
    }
    if (raw == "ADMIN") {
        return AdminRole::admin;
    }
    return std::nullopt;
}

} // namespace orvi
