#pragma once

#include "Orvi/Accounts/AccountProvider.h"
#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/Accounts/InstallationEnroller.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace orvi {

// The identity service of the UI-test and design-gallery modes: two seeded accounts in memory, the
// fixture pickers' tokens accepted, and failures chosen by the address's local part ("offline",
// "throttled", "outage", "slow"). Every launch starts from the same seeded state. The provider's
// going waits for the calls under way, so none resumes on freed accounts.
class FixtureAccountProvider : public AccountProvider {
  public:
    struct Account {
        std::string password; // empty for accounts made by Google or Apple
        std::string displayName;
        bool verified = false;
        bool apple = false;
        std::string uid;
    };

    static std::shared_ptr<FixtureAccountProvider>
    seeded(std::chrono::milliseconds slowDelay = std::chrono::seconds(2));

    QCoro::Task<AccountResult<void>> createAccount(std::string email, std::string password,
                                                   std::string displayName) override;
    QCoro::Task<AccountResult<bool>> signIn(std::string email, std::string password) override;
    QCoro::Task<AccountResult<void>> signInWithGoogle(std::string idToken, std::string accessToken) override;
    QCoro::Task<AccountResult<void>> signInWithApple(std::string idToken, std::string rawNonce,
                                                     std::optional<PersonName> fullName) override;
    QCoro::Task<bool> isAppleAccount() override;
    QCoro::Task<AccountResult<void>> revokeAppleAuthorization(std::string code) override;
    QCoro::Task<AccountResult<bool>> reloadEmailVerified() override;
    QCoro::Task<AccountResult<void>> sendVerificationEmail() override;
    QCoro::Task<AccountResult<void>> sendPasswordReset(std::string email) override;
    QCoro::Task<std::optional<std::string>> unverifiedEmail() override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<AccountResult<void>> deleteUser() override;
    QCoro::Task<std::optional<std::string>> currentUID() override;
    QCoro::Task<std::optional<std::string>> displayName() override;
    QCoro::Task<AccountResult<std::string>> idToken(bool forceRefresh,
                                                    CancellationToken cancellation) override;

    // Stands in for the person opening the verification link.
    void markCurrentVerified();

    // The records of what was "sent"; only tests read them.
    int sentVerificationEmails = 0;
    std::vector<std::string> passwordResetEmails;
    int calls = 0;
    std::vector<std::string> revokedAppleCodes;
    int tokensIssued = 0;
    int forcedRefreshes = 0;

  private:
    explicit FixtureAccountProvider(std::chrono::milliseconds slowDelay) : slowDelay_(slowDelay) {}
    // The condition check: the lower-cased key of `email`, or the failure its local part asks for.
    // A call holds the provider's scope while it runs: one that finds the provider going fails as
    // cancelled, and the provider's going waits for those under way.
    QCoro::Task<AccountResult<std::string>> simulate(std::string email, const TaskScope::Hold& held);
    Account* current();

    std::map<std::string, Account> accounts_;
    std::optional<std::string> currentEmail_;
    std::chrono::milliseconds slowDelay_;
    TaskScope calls_;
};

// The enroller of the fixture modes: enrolling publishes the fixture account as enrolled at once.
class FixtureInstallationEnroller : public InstallationEnroller {
  public:
    FixtureInstallationEnroller(std::shared_ptr<FixtureSessionSource> session, bool reauthenticating)
        : session_(std::move(session)), reauthenticating_(reauthenticating) {}

    QCoro::Task<AccountResult<void>> enroll(bool forceRefresh) override;
    QCoro::Task<bool> isEnrolled() override;
    QCoro::Task<bool> needsReauthentication() override { co_return reauthenticating_; }

  private:
    std::shared_ptr<FixtureSessionSource> session_;
    bool reauthenticating_;
};

} // namespace orvi
