#include "Orvi/Accounts/FixtureAccountProvider.h"

#include "Orvi/Accounts/FixtureAccounts.h"
#include "Orvi/Accounts/FixtureIdentity.h"
#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Domain/CanonicalUUID.h"

#include <QString>

namespace orvi {

namespace {

std::string freshUID() {
    return newUpperCaseUUID();
}

DomainError invalidLogin() {
    return DomainError::service(401, "INVALID_LOGIN");
}

DomainError emailInUse() {
    return DomainError::service(409, "EMAIL_IN_USE");
}

// The text after `prefix`, or none when `text` does not begin with it.
std::optional<std::string> after(const std::string& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return std::nullopt;
    }
    return text.substr(prefix.size());
}

std::string lowercased(const std::string& text) {
    return QString::fromStdString(text).toLower().toStdString();
}

} // namespace

std::shared_ptr<FixtureAccountProvider> FixtureAccountProvider::seeded(std::chrono::milliseconds slowDelay) {
    std::shared_ptr<FixtureAccountProvider> provider(new FixtureAccountProvider(slowDelay));
    provider->accounts_[FixtureAccounts::verifiedEmail] = {FixtureAccounts::password, "Verified Fixture",
                                                           true, false, freshUID()};
    provider->accounts_[FixtureAccounts::unverifiedEmail] = {FixtureAccounts::password, "Unverified Fixture",
                                                             false, false, freshUID()};
    return provider;
}

QCoro::Task<AccountResult<std::string>> FixtureAccountProvider::simulate(std::string email,
                                                                         const TaskScope::Hold& held) {
    if (!held) {
        co_return std::unexpected(CancellationError{});
    }
    ++calls;
    std::string key = lowercased(email);
    std::string local;
    for (size_t start = 0; start <= key.size();) {
        const size_t end = std::min(key.find('@', start), key.size());
        if (end > start) {
            local = key.substr(start, end - start);
            break;
        }
        start = end + 1;
    }
    if (local == "offline") {
        co_return std::unexpected(DomainError::offline());
    }
    if (local == "throttled") {
        co_return std::unexpected(DomainError::service(429));
    }
    if (local == "outage") {
        co_return std::unexpected(DomainError::service(503));
    }
    if (local == "slow") {
        co_await cancellableSleep(slowDelay_, calls_.token());
        if (calls_.token().isCancelled()) {
            co_return std::unexpected(CancellationError{});
        }
    }
    co_return key;
}

FixtureAccountProvider::Account* FixtureAccountProvider::current() {
    if (!currentEmail_) {
        return nullptr;
    }
    const auto found = accounts_.find(*currentEmail_);
    return found == accounts_.end() ? nullptr : &found->second;
}

QCoro::Task<AccountResult<void>>
FixtureAccountProvider::createAccount(std::string email, std::string password, std::string displayName) {
    const auto held = calls_.hold();
    auto key = co_await simulate(email, held);
    if (!key) {
        co_return failure(key);
    }
    if (accounts_.contains(*key)) {
        co_return std::unexpected(emailInUse());
    }
    accounts_[*key] = {password, displayName, false, false, freshUID()};
    currentEmail_ = *key;
    ++sentVerificationEmails;
    co_return {};
}

QCoro::Task<AccountResult<bool>> FixtureAccountProvider::signIn(std::string email, std::string password) {
    const auto held = calls_.hold();
    auto key = co_await simulate(email, held);
    if (!key) {
        co_return failure(key);
    }
    const auto found = accounts_.find(*key);
    if (found == accounts_.end() || found->second.password.empty() || found->second.password != password) {
        co_return std::unexpected(invalidLogin());
    }
    currentEmail_ = *key;
    co_return found->second.verified;
}

QCoro::Task<AccountResult<void>> FixtureAccountProvider::signInWithGoogle(std::string idToken, std::string) {
    const std::optional<std::string> email = after(idToken, FixtureAccounts::googlePrefix);
    if (!email) {
        co_return std::unexpected(invalidLogin());
    }
    const auto held = calls_.hold();
    auto key = co_await simulate(*email, held);
    if (!key) {
        co_return failure(key);
    }
    const auto found = accounts_.find(*key);
    if (found != accounts_.end()) {
        if (!found->second.password.empty() &&
            !key->ends_with(std::string("@") + FixtureAccounts::googleConsumerDomain)) {
            co_return std::unexpected(emailInUse());
        }
        found->second.verified = true;
    } else {
        accounts_[*key] = {"", "Google Fixture", true, false, freshUID()};
    }
    currentEmail_ = *key;
    co_return {};
}

QCoro::Task<AccountResult<void>> FixtureAccountProvider::signInWithApple(std::string idToken,
                                                                         std::string rawNonce,
                                                                         std::optional<PersonName> fullName) {
    const std::optional<std::string> email = after(idToken, FixtureAccounts::applePrefix);
    if (!email || rawNonce.empty()) {
        co_return std::unexpected(invalidLogin());
    }
    const auto held = calls_.hold();
    auto key = co_await simulate(*email, held);
    if (!key) {
        co_return failure(key);
    }
    const auto found = accounts_.find(*key);
    if (found != accounts_.end()) {
        if (!found->second.apple) {
            co_return std::unexpected(emailInUse());
        }
    } else {
        const std::string name = fullName ? fullName->formatted() : std::string();
        accounts_[*key] = {"", name.empty() ? "Apple Fixture" : name, true, true, freshUID()};
    }
    currentEmail_ = *key;
    co_return {};
}

QCoro::Task<bool> FixtureAccountProvider::isAppleAccount() {
    const Account* account = current();
    co_return account && account->apple;
}

QCoro::Task<AccountResult<void>> FixtureAccountProvider::revokeAppleAuthorization(std::string code) {
    revokedAppleCodes.push_back(std::move(code));
    co_return {};
}

QCoro::Task<AccountResult<bool>> FixtureAccountProvider::reloadEmailVerified() {
    if (!currentEmail_) {
        co_return false;
    }
    const auto held = calls_.hold();
    auto key = co_await simulate(*currentEmail_, held);
    if (!key) {
        co_return failure(key);
    }
    const auto found = accounts_.find(*key);
    co_return found != accounts_.end() && found->second.verified;
}

QCoro::Task<AccountResult<void>> FixtureAccountProvider::sendVerificationEmail() {
    if (!currentEmail_) {
        co_return {};
    }
    const auto held = calls_.hold();
    auto key = co_await simulate(*currentEmail_, held);
    if (!key) {
        co_return failure(key);
    }
    ++sentVerificationEmails;
    co_return {};
}

QCoro::Task<AccountResult<void>> FixtureAccountProvider::sendPasswordReset(std::string email) {
    const auto held = calls_.hold();
    auto key = co_await simulate(email, held);
    if (!key) {
        co_return failure(key);
    }
    passwordResetEmails.push_back(std::move(email));
    co_return {};
}

QCoro::Task<std::optional<std::string>> FixtureAccountProvider::unverifiedEmail() {
    const Account* account = current();
    co_return account && !account->verified ? currentEmail_ : std::nullopt;
}

QCoro::Task<void> FixtureAccountProvider::signOut() {
    currentEmail_.reset();
    co_return;
}

QCoro::Task<AccountResult<void>> FixtureAccountProvider::deleteUser() {
    if (currentEmail_) {
        accounts_.erase(*currentEmail_);
        currentEmail_.reset();
    }
    co_return {};
}

QCoro::Task<std::optional<std::string>> FixtureAccountProvider::currentUID() {
    const Account* account = current();
    co_return account ? std::optional(account->uid) : std::nullopt;
}

QCoro::Task<std::optional<std::string>> FixtureAccountProvider::displayName() {
    const Account* account = current();
    co_return account && !account->displayName.empty() ? std::optional(account->displayName) : std::nullopt;
}

QCoro::Task<AccountResult<std::string>> FixtureAccountProvider::idToken(bool forceRefresh,
                                                                        CancellationToken cancellation) {
    if (cancellation.isCancelled()) {
        co_return std::unexpected(CancellationError{});
    }
    const Account* account = current();
    if (!account) {
        co_return std::unexpected(reauthenticationRequired());
    }
    ++tokensIssued;
    forcedRefreshes += forceRefresh ? 1 : 0;
    co_return std::string(FixtureAccounts::tokenPrefix) + account->uid + "." +
        (account->verified ? "verified" : "unverified") + "." + std::to_string(tokensIssued);
}

void FixtureAccountProvider::markCurrentVerified() {
    if (Account* account = current()) {
        account->verified = true;
    }
}

QCoro::Task<AccountResult<void>> FixtureInstallationEnroller::enroll(bool) {
    session_->publish(SessionState::Enrolled{EntityID<AccountKind>(FixtureIdentity::userID())});
    co_return {};
}

QCoro::Task<bool> FixtureInstallationEnroller::isEnrolled() {
    co_return session_->state().isEnrolled();
}

} // namespace orvi
