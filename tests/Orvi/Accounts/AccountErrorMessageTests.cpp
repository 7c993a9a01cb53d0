#include "Orvi/Accounts/AccountErrorMessage.h"

#include <gtest/gtest.h>

namespace orvi {
namespace {

TEST(AccountErrorMessage, FailuresMapByFlowStatusAndCode) {
    using enum AccountErrorMessage;
    const struct {
        DomainError error;
        bool login, google, apple;
        AccountErrorMessage message;
    } cases[] = {
        {DomainError::service(401), true, false, false, wrongLogin},
        {DomainError::service(401), false, false, false, generic},
        {DomainError::service(401, "INVALID_LOGIN"), false, false, false, wrongLogin},
        {DomainError::service(409), false, false, false, emailInUse},
        {DomainError::service(409), false, true, false, googlePassword},
        {DomainError::service(409), false, false, true, applePassword},
        {DomainError::service(403, "EMAIL_IN_USE"), false, false, false, emailInUse},
        {DomainError::service(422, "VALIDATION_ERROR"), false, false, false, checkDetails},
        {DomainError::service(422), false, false, false, generic},
        {DomainError::service(400), false, false, false, checkDetails},
        {DomainError::service(503), false, false, false, server},
        {DomainError::service(499), false, false, false, generic},
        {DomainError::service(0), false, false, false, generic},
        {DomainError::service(500, "VALIDATION_ERROR"), false, false, false, checkDetails},
        {DomainError::service(429, "INVALID_LOGIN"), false, false, false, wrongLogin},
        {DomainError::service(429), false, true, false, tooMany},
        {DomainError::service(401), true, true, false, googleFailed},
        {DomainError::service(401), true, false, true, appleFailed},
        {DomainError::offline(), false, false, true, offline},
        {DomainError::storage(), false, true, false, storage},
        {DomainError::malformed(), false, true, false, generic},
        {DomainError::unknown(), false, false, false, generic},
        // With both flags, an Apple rule that matches wins, else the Google rules apply.
        {DomainError::service(401), false, true, true, appleFailed},
        {DomainError::service(429), false, true, true, tooMany},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(accountErrorMessage(example.error, example.login, example.google, example.apple),
                  example.message)
            << localizationKey(example.message).toStdString();
    }
}

} // namespace
} // namespace orvi
