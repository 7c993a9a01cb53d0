#pragma once

#include "Orvi/Accounts/AccountProvider.h"

namespace orvi {

// The provider of an app without identity-service settings: every action reports that accounts are
// unavailable.
class UnconfiguredAccountProvider : public AccountProvider {
  public:
    static DomainError unavailable() { return DomainError::service(503, "AUTH_UNAVAILABLE"); }

    QCoro::Task<AccountResult<void>> createAccount(std::string, std::string, std::string) override {
        co_return std::unexpected(unavailable());
    }
    QCoro::Task<AccountResult<bool>> signIn(std::string, std::string) override {
        co_return std::unexpected(unavailable());
    }
    QCoro::Task<AccountResult<void>> signInWithGoogle(std::string, std::string) override {
        co_return std::unexpected(unavailable());
    }
    QCoro::Task<AccountResult<void>> signInWithApple(std::string, std::string,
                                                     std::optional<PersonName>) override {
        co_return std::unexpected(unavailable());
    }
    QCoro::Task<bool> isAppleAccount() override { co_return false; }
    QCoro::Task<AccountResult<void>> revokeAppleAuthorization(std::string) override {
        co_return std::unexpected(unavailable());
    }
    QCoro::Task<AccountResult<bool>> reloadEmailVerified() override { co_return false; }
    QCoro::Task<AccountResult<void>> sendVerificationEmail() override {
        co_return std::unexpected(unavailable());
    }
    QCoro::Task<AccountResult<void>> sendPasswordReset(std::string) override {
        co_return std::unexpected(unavailable());
    }
    QCoro::Task<std::optional<std::string>> unverifiedEmail() override { co_return std::nullopt; }
    QCoro::Task<void> signOut() override { co_return; }
    QCoro::Task<AccountResult<void>> deleteUser() override { co_return {}; }
    QCoro::Task<std::optional<std::string>> currentUID() override { co_return std::nullopt; }
    QCoro::Task<std::optional<std::string>> displayName() override { co_return std::nullopt; }
    QCoro::Task<AccountResult<std::string>> idToken(bool, CancellationToken) override {
        co_return std::unexpected(reauthenticationRequired());
    }
};

} // namespace orvi
