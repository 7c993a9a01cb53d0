#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvi::devserver {

// What the server takes from an identity token.
struct IdentityClaims {
    std::string subject; // the identity service's account identifier
    std::optional<std::string> email;
    bool emailVerified = false;
    std::string signInProvider; // "password", "google.com", …
    std::optional<std::string> name;

    // An e-mail and password account whose address nobody has confirmed yet.
    bool awaitsVerification() const { return signInProvider == "password" && !emailVerified; }

    // The claims of an identity emulator's token for `projectId`, checked at `nowSeconds` (real
    // time): alg "none", the emulator's issuer, the project as audience, an expiry ahead, an
    // issue time not ahead and a subject. None for anything else.
    static std::optional<IdentityClaims> verify(std::string_view token, std::string_view projectId,
                                                int64_t nowSeconds);
};

} // namespace orvi::devserver
