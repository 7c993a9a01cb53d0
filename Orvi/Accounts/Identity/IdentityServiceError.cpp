#include "Orvi/Accounts/Identity/IdentityServiceError.h"

#include <array>
#include <utility>

namespace orvi {

namespace {

using namespace IdentityErrorCode;

constexpr std::array<std::pair<std::string_view, int64_t>, 22> messages = {{
    {"EMAIL_EXISTS", emailAlreadyInUse},
    {"INVALID_PASSWORD", wrongPassword},
    {"USER_NOT_FOUND", userNotFound},
    {"EMAIL_NOT_FOUND", userNotFound},
    {"INVALID_LOGIN_CREDENTIALS", invalidCredential},
    {"INVALID_IDP_RESPONSE", invalidCredential},
    {"INVALID_OOB_CODE", invalidCredential},
    {"USER_DISABLED", userDisabled},
    {"INVALID_EMAIL", invalidEmail},
    {"TOO_MANY_ATTEMPTS_TRY_LATER", tooManyRequests},
    {"QUOTA_EXCEEDED", tooManyRequests},
    {"WEAK_PASSWORD", weakPassword},
    {"OPERATION_NOT_ALLOWED", operationNotAllowed},
    {"PASSWORD_LOGIN_DISABLED", operationNotAllowed},
    {"CREDENTIAL_TOO_OLD_LOGIN_AGAIN", requiresRecentLogin},
    {"TOKEN_EXPIRED", userTokenExpired},
    {"INVALID_ID_TOKEN", invalidUserToken},
    {"INVALID_REFRESH_TOKEN", invalidUserToken},
    {"FEDERATED_USER_ID_ALREADY_LINKED", credentialAlreadyInUse},
    {"CREDENTIAL_ALREADY_IN_USE", credentialAlreadyInUse},
    {"MISSING_EMAIL", missingEmail},
    {"MISSING_PASSWORD", missingPassword},
}};

} // namespace

bool IdentityServiceError::defined() const {
    if (domain != clientDomain) {
        return false;
    }
    if (code == networkError || code == accountExistsWithDifferentCredential) {
        return true;
    }
    for (const auto& [message, known] : messages) {
        if (known == code) {
            return true;
        }
    }
    return false;
}

int64_t identityErrorCode(std::string_view message) {
    const std::string_view name = message.substr(0, message.find(' '));
    for (const auto& [known, code] : messages) {
        if (known == name) {
            return code;
        }
    }
    return unreadableAnswer;
}

} // namespace orvi
