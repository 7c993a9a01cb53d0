#pragma once

#include "Orvi/Domain/DomainError.h"

#include <QString>

namespace orvi {

// The closed set of messages the account screens show when signing up, signing in, verifying an
// address or resetting a password goes wrong.
enum class AccountErrorMessage {
    offline,
    wrongLogin,
    emailInUse,
    tooMany,
    checkDetails,
    server,
    storage,
    generic,
    googlePassword,
    googleFailed,
    googleNoAccount,
    applePassword,
    appleFailed,
    resetNeedsEmail,
};

// The message's localisation key.
QString localizationKey(AccountErrorMessage message);

// The message for `error`, knowing the flow that failed: the form in sign-in mode (`login`), the
// Google flow or the Apple flow.
AccountErrorMessage accountErrorMessage(const DomainError& error, bool login, bool viaGoogle, bool viaApple);

} // namespace orvi
