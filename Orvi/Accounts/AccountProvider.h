#pragma once

#include "Orvi/Accounts/AccountFailure.h"
#include "Orvi/Accounts/PersonName.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <optional>
#include <string>

namespace orvi {

// The app's one door to the identity service. Callers see only these operations and the app's own
// failures, never the service's. Main thread.
class AccountProvider {
  public:
    virtual ~AccountProvider() = default;

    virtual QCoro::Task<AccountResult<void>> createAccount(std::string email, std::string password,
                                                           std::string displayName) = 0;
    // Whether the account's address is verified.
    virtual QCoro::Task<AccountResult<bool>> signIn(std::string email, std::string password) = 0;
    virtual QCoro::Task<AccountResult<void>> signInWithGoogle(std::string idToken,
                                                              std::string accessToken) = 0;
    virtual QCoro::Task<AccountResult<void>> signInWithApple(std::string idToken, std::string rawNonce,
                                                             std::optional<PersonName> fullName) = 0;
    virtual QCoro::Task<bool> isAppleAccount() = 0;
    virtual QCoro::Task<AccountResult<void>> revokeAppleAuthorization(std::string code) = 0;
    virtual QCoro::Task<AccountResult<bool>> reloadEmailVerified() = 0;
    virtual QCoro::Task<AccountResult<void>> sendVerificationEmail() = 0;
    virtual QCoro::Task<AccountResult<void>> sendPasswordReset(std::string email) = 0;
    virtual QCoro::Task<std::optional<std::string>> unverifiedEmail() = 0;
    virtual QCoro::Task<void> signOut() = 0;
    // Deletes the signed-in user's identity account, so that its sign-in no longer works; nothing
    // without a signed-in user.
    virtual QCoro::Task<AccountResult<void>> deleteUser() = 0;
    // The identity service's identifier of the signed-in user.
    virtual QCoro::Task<std::optional<std::string>> currentUID() = 0;
    virtual QCoro::Task<std::optional<std::string>> displayName() = 0;
    // The identity token the backend accepts; fails with an `APIError`, or as cancelled at once when
    // `cancellation` is.
    virtual QCoro::Task<AccountResult<std::string>> idToken(bool forceRefresh,
                                                            CancellationToken cancellation) = 0;
};

// The re-authentication refusal: how every layer says the person must sign in again.
inline APIError reauthenticationRequired() {
    return APIError::service(401, "REAUTHENTICATION_REQUIRED");
}

} // namespace orvi
