#include "Orvi/Accounts/AccountEntry.h"

#include <QString>

namespace orvi {

namespace {

// Without white space and line breaks at either end.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

} // namespace

QCoro::Task<AccountResult<void>> AccountEntryService::signUp(std::string displayName, std::string email,
                                                             std::string password) {
    auto created =
        co_await provider_->createAccount(trimmed(email), std::move(password), trimmed(displayName));
    if (!created) {
        co_return created;
    }
    co_return std::unexpected(verificationGate());
}

QCoro::Task<AccountResult<void>> AccountEntryService::signIn(std::string email, std::string password) {
    auto verified = co_await provider_->signIn(trimmed(email), std::move(password));
    if (!verified) {
        co_return failure(verified);
    }
    if (!*verified) {
        co_return std::unexpected(verificationGate());
    }
    co_return co_await enroller_->enroll(false);
}

QCoro::Task<AccountResult<void>> AccountEntryService::completeVerification() {
    auto verified = co_await provider_->reloadEmailVerified();
    if (!verified) {
        co_return failure(verified);
    }
    if (!*verified) {
        co_return std::unexpected(verificationGate());
    }
    co_return co_await enroller_->enroll(true);
}

QCoro::Task<AccountResult<void>> AccountEntryService::signInWithGoogle(std::string idToken,
                                                                       std::string accessToken) {
    auto signedIn = co_await provider_->signInWithGoogle(std::move(idToken), std::move(accessToken));
    if (!signedIn) {
        co_return signedIn;
    }
    co_return co_await enroller_->enroll(false);
}

QCoro::Task<AccountResult<void>> AccountEntryService::signInWithApple(std::string idToken,
                                                                      std::string rawNonce,
                                                                      std::optional<PersonName> fullName) {
    auto signedIn =
        co_await provider_->signInWithApple(std::move(idToken), std::move(rawNonce), std::move(fullName));
    if (!signedIn) {
        co_return signedIn;
    }
    co_return co_await enroller_->enroll(false);
}

QCoro::Task<AccountResult<void>> AccountEntryService::resendVerificationEmail() {
    co_return co_await provider_->sendVerificationEmail();
}

QCoro::Task<AccountResult<void>> AccountEntryService::sendPasswordReset(std::string email) {
    co_return co_await provider_->sendPasswordReset(std::move(email));
}

QCoro::Task<std::optional<std::string>> AccountEntryService::pendingVerificationEmail() {
    // Awaited outside the condition: GCC 12 never frees a task awaited directly in an if's condition.
    const bool enrolled = co_await enroller_->isEnrolled();
    if (enrolled) {
        co_return std::nullopt;
    }
    co_return co_await provider_->unverifiedEmail();
}

QCoro::Task<bool> AccountEntryService::needsReauthentication() {
    co_return co_await enroller_->needsReauthentication();
}

QCoro::Task<void> AccountEntryService::abandonSignIn() {
    co_await provider_->signOut();
}

} // namespace orvi
