#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// A failure of the identity service's client, as an error domain and an integer code like the phone's
// authentication client gives them, so that the account provider maps and logs them one way.
struct IdentityServiceError {
    // The client's own domain; any other domain is a failure the client did not classify.
    static constexpr std::string_view clientDomain = "app.orvi.identity-service";

    std::string domain{clientDomain};
    int64_t code = 0;
    // What lay under the failure (for a transport failure, the network error); "-" and 0 when nothing.
    std::string underlyingDomain = "-";
    int64_t underlyingCode = 0;

    // Whether `code` is one of the client's defined codes in its own domain.
    bool defined() const;

    friend bool operator==(const IdentityServiceError&, const IdentityServiceError&) = default;
};

// The client's defined codes.
namespace IdentityErrorCode {
constexpr int64_t invalidCredential = 17004;
constexpr int64_t userDisabled = 17005;
constexpr int64_t operationNotAllowed = 17006;
constexpr int64_t emailAlreadyInUse = 17007;
constexpr int64_t invalidEmail = 17008;
constexpr int64_t wrongPassword = 17009;
constexpr int64_t tooManyRequests = 17010;
constexpr int64_t userNotFound = 17011;
constexpr int64_t accountExistsWithDifferentCredential = 17012;
constexpr int64_t requiresRecentLogin = 17014;
constexpr int64_t invalidUserToken = 17017;
constexpr int64_t networkError = 17020;
constexpr int64_t userTokenExpired = 17021;
constexpr int64_t credentialAlreadyInUse = 17025;
constexpr int64_t weakPassword = 17026;
constexpr int64_t missingEmail = 17034;
constexpr int64_t missingPassword = 17035;
// An answer the client could not read: not JSON, too large, or an error message it does not know.
constexpr int64_t unreadableAnswer = 0;
} // namespace IdentityErrorCode

// The code of an error message of the service's REST interface ("EMAIL_EXISTS", or with a detail,
// "WEAK_PASSWORD : Password should be at least 6 characters"); `unreadableAnswer` for any other.
int64_t identityErrorCode(std::string_view message);

} // namespace orvi
