#include "Orvi/Accounts/AccountEntry.h"
#include "Orvi/Accounts/FixtureAccountProvider.h"
#include "Orvi/Accounts/FixtureAccounts.h"
#include "tests/Support/RunTask.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace orvi {
namespace {

using testing::run;

// An enroller that records each enrollment's force-refresh flag.
class RecordingEnroller : public InstallationEnroller {
  public:
    QCoro::Task<AccountResult<void>> enroll(bool forceRefresh) override {
        enrollments.push_back(forceRefresh);
        enrolled = true;
        co_return {};
    }
    QCoro::Task<bool> isEnrolled() override { co_return enrolled; }
    QCoro::Task<bool> needsReauthentication() override { co_return false; }

    std::vector<bool> enrollments;
    bool enrolled = false;
};

class AccountEntryTest : public ::testing::Test {
  protected:
    std::shared_ptr<FixtureAccountProvider> provider = FixtureAccountProvider::seeded();
    std::shared_ptr<RecordingEnroller> enroller = std::make_shared<RecordingEnroller>();
    AccountEntryService entry{provider, enroller};
    const AccountResult<void> gate = std::unexpected(AccountFailure(AccountEntry::verificationGate()));
};

TEST_F(AccountEntryTest, SignUpTrimsAndAlwaysEndsAtTheVerificationGate) {
    EXPECT_EQ(run(entry.signUp(" \n Ada \t", "  ada@fixture.example\n", " pass word ")), gate);
    EXPECT_EQ(run(provider->displayName()), "Ada");
    EXPECT_EQ(run(entry.pendingVerificationEmail()), "ada@fixture.example");
    EXPECT_TRUE(enroller->enrollments.empty());
    // The password reached the provider exactly as typed.
    EXPECT_EQ(run(entry.signIn(" ada@fixture.example ", " pass word ")), gate);
    EXPECT_EQ(run(entry.signIn("ada@fixture.example", "pass word")),
              std::unexpected(AccountFailure(DomainError::service(401, "INVALID_LOGIN"))));
}

TEST_F(AccountEntryTest, VerificationOpensTheGateWithAFreshToken) {
    EXPECT_EQ(run(entry.signIn(FixtureAccounts::unverifiedEmail, FixtureAccounts::password)), gate);
    EXPECT_EQ(run(entry.completeVerification()), gate);
    EXPECT_TRUE(enroller->enrollments.empty());
    provider->markCurrentVerified();
    EXPECT_TRUE(run(entry.completeVerification()));
    EXPECT_EQ(enroller->enrollments, std::vector<bool>{true});
    EXPECT_TRUE(run(entry.signIn(FixtureAccounts::verifiedEmail, FixtureAccounts::password)));
    EXPECT_EQ(enroller->enrollments, (std::vector<bool>{true, false}));
}

TEST_F(AccountEntryTest, GoogleAndAppleEnrolAtOnceAndFailuresSkipEnrollment) {
    EXPECT_TRUE(
        run(entry.signInWithGoogle(FixtureAccounts::googlePrefix + std::string("g@fixture.example"), "a")));
    EXPECT_TRUE(run(entry.signInWithApple(FixtureAccounts::applePrefix + std::string("a@fixture.example"),
                                          "n", std::nullopt)));
    EXPECT_EQ(enroller->enrollments, (std::vector<bool>{false, false}));
    EXPECT_FALSE(run(entry.signInWithGoogle("not a fixture token", "a")));
    EXPECT_EQ(enroller->enrollments.size(), 2u);
}

TEST_F(AccountEntryTest, APendingAddressIsNoneOnceEnrolled) {
    EXPECT_EQ(run(entry.signIn(FixtureAccounts::unverifiedEmail, FixtureAccounts::password)), gate);
    EXPECT_EQ(run(entry.pendingVerificationEmail()), FixtureAccounts::unverifiedEmail);
    enroller->enrolled = true;
    EXPECT_EQ(run(entry.pendingVerificationEmail()), std::nullopt);
    run(entry.abandonSignIn());
    EXPECT_EQ(run(provider->currentUID()), std::nullopt);
}

} // namespace
} // namespace orvi
