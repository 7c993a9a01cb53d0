#pragma once

#include "Orvi/Accounts/AccountProvider.h"
#include "Orvi/Accounts/InstallationEnroller.h"

#include <memory>

namespace orvi {

// How onboarding signs people up and in. Its rule is the verification gate: an e-mail account is never
// enrolled while its address is unverified; the entry fails with `verificationGate()` instead, which
// sends onboarding to the verify screen. Google and Apple accounts are enrolled at once. Main thread.
class AccountEntry {
  public:
    virtual ~AccountEntry() = default;

    static DomainError verificationGate() { return DomainError::service(403, "EMAIL_NOT_VERIFIED"); }

    // Never succeeds: a created account ends in the verification gate.
    virtual QCoro::Task<AccountResult<void>> signUp(std::string displayName, std::string email,
                                                    std::string password) = 0;
    virtual QCoro::Task<AccountResult<void>> signIn(std::string email, std::string password) = 0;
    virtual QCoro::Task<AccountResult<void>> completeVerification() = 0;
    virtual QCoro::Task<AccountResult<void>> signInWithGoogle(std::string idToken,
                                                              std::string accessToken) = 0;
    virtual QCoro::Task<AccountResult<void>> signInWithApple(std::string idToken, std::string rawNonce,
                                                             std::optional<PersonName> fullName) = 0;
    virtual QCoro::Task<AccountResult<void>> resendVerificationEmail() = 0;
    virtual QCoro::Task<AccountResult<void>> sendPasswordReset(std::string email) = 0;
    virtual QCoro::Task<std::optional<std::string>> pendingVerificationEmail() = 0;
    virtual QCoro::Task<bool> needsReauthentication() = 0;
    virtual QCoro::Task<void> abandonSignIn() = 0;
};

class AccountEntryService : public AccountEntry {
  public:
    AccountEntryService(std::shared_ptr<AccountProvider> provider,
                        std::shared_ptr<InstallationEnroller> enroller)
        : provider_(std::move(provider)), enroller_(std::move(enroller)) {}

    QCoro::Task<AccountResult<void>> signUp(std::string displayName, std::string email,
                                            std::string password) override;
    QCoro::Task<AccountResult<void>> signIn(std::string email, std::string password) override;
    QCoro::Task<AccountResult<void>> completeVerification() override;
    QCoro::Task<AccountResult<void>> signInWithGoogle(std::string idToken, std::string accessToken) override;
    QCoro::Task<AccountResult<void>> signInWithApple(std::string idToken, std::string rawNonce,
                                                     std::optional<PersonName> fullName) override;
    QCoro::Task<AccountResult<void>> resendVerificationEmail() override;
    QCoro::Task<AccountResult<void>> sendPasswordReset(std::string email) override;
    QCoro::Task<std::optional<std::string>> pendingVerificationEmail() override;
    QCoro::Task<bool> needsReauthentication() override;
    QCoro::Task<void> abandonSignIn() override;

  private:
    std::shared_ptr<AccountProvider> provider_;
    std::shared_ptr<InstallationEnroller> enroller_;
};

} // namespace orvi
