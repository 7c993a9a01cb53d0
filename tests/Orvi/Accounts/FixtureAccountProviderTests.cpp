#include "Orvi/Accounts/FixtureAccountProvider.h"
#include "Orvi/Accounts/FixtureAccounts.h"
#include "tests/Support/RunTask.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace orvi {
namespace {

using std::chrono::milliseconds;

using testing::run;

AccountFailure domain(DomainError error) {
    return error;
}

const auto invalidLogin = std::unexpected(domain(DomainError::service(401, "INVALID_LOGIN")));
const auto emailInUse = std::unexpected(domain(DomainError::service(409, "EMAIL_IN_USE")));

std::string google(const std::string& email) {
    return FixtureAccounts::googlePrefix + email;
}
std::string apple(const std::string& email) {
    return FixtureAccounts::applePrefix + email;
}

TEST(FixtureAccountProvider, SeededAccountsSignInByPasswordInAnyCase) {
    auto provider = FixtureAccountProvider::seeded();
    EXPECT_EQ(run(provider->signIn("VERIFIED@Fixture.Example", FixtureAccounts::password)),
              AccountResult<bool>(true));
    EXPECT_EQ(run(provider->displayName()), "Verified Fixture");
    EXPECT_EQ(run(provider->signIn(FixtureAccounts::unverifiedEmail, FixtureAccounts::password)),
              AccountResult<bool>(false));
    EXPECT_EQ(run(provider->unverifiedEmail()), FixtureAccounts::unverifiedEmail);
    EXPECT_EQ(run(provider->signIn(FixtureAccounts::verifiedEmail, "wrong")), invalidLogin);
    EXPECT_EQ(run(provider->signIn("nobody@fixture.example", FixtureAccounts::password)), invalidLogin);
    EXPECT_EQ(run(provider->createAccount(FixtureAccounts::verifiedEmail, "new password", "X")), emailInUse);
    ASSERT_TRUE(run(provider->createAccount("new@fixture.example", "new password", "New")));
    EXPECT_EQ(run(provider->unverifiedEmail()), "new@fixture.example");
    EXPECT_EQ(provider->sentVerificationEmails, 1);
}

TEST(FixtureAccountProvider, LocalPartsChooseTheirFailures) {
    auto provider = FixtureAccountProvider::seeded(milliseconds(10));
    const struct {
        const char* email;
        std::optional<DomainError> failure;
    } cases[] = {
        {"offline@fixture.example", DomainError::offline()},
        {"Throttled@fixture.example", DomainError::service(429)},
        {"outage", DomainError::service(503)},
        {"@@outage@x", DomainError::service(503)},
        {"throttle@fixture.example", std::nullopt},
        {"offline2@fixture.example", std::nullopt},
        {"slow@fixture.example", std::nullopt},
        {"@@@", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& example : cases) {
        const auto result = run(provider->sendPasswordReset(example.email));
        if (example.failure) {
            EXPECT_EQ(result, std::unexpected(domain(*example.failure))) << example.email;
        } else {
            EXPECT_TRUE(result) << example.email;
        }
    }
    EXPECT_EQ(provider->calls, 9);
    EXPECT_EQ(provider->passwordResetEmails.size(), 5u);
    // A failed operation changes nothing but the count of checks.
    EXPECT_EQ(run(provider->createAccount("offline@fixture.example", "password1", "X")),
              std::unexpected(domain(DomainError::offline())));
    EXPECT_EQ(run(provider->currentUID()), std::nullopt);
}

TEST(FixtureAccountProvider, GoingWhileASlowCallWaitsEndsTheCallAsCancelled) {
    auto provider = FixtureAccountProvider::seeded(std::chrono::minutes(5));
    auto reset = provider->sendPasswordReset("slow@fixture.example");
    // The going waits for the call, whose wait ends at once.
    provider.reset();
    EXPECT_EQ(run(std::move(reset)), std::unexpected(AccountFailure(CancellationError{})));
}

TEST(FixtureAccountProvider, AppleAndGoogleTokensMakeOrTakeAccounts) {
    auto provider = FixtureAccountProvider::seeded();
    EXPECT_EQ(run(provider->signInWithApple(apple(FixtureAccounts::verifiedEmail), "nonce", std::nullopt)),
              emailInUse);
    EXPECT_EQ(run(provider->signInWithApple(apple("a@fixture.example"), "", std::nullopt)), invalidLogin);
    EXPECT_EQ(run(provider->signInWithApple("a@fixture.example", "nonce", std::nullopt)), invalidLogin);
    ASSERT_TRUE(run(provider->signInWithApple(apple("a@fixture.example"), "nonce",
                                              PersonName{.givenName = "Ann", .familyName = "Lee"})));
    EXPECT_EQ(run(provider->displayName()), "Ann Lee");
    EXPECT_TRUE(run(provider->isAppleAccount()));
    ASSERT_TRUE(run(provider->signInWithApple(apple("b@fixture.example"), "nonce", std::nullopt)));
    EXPECT_EQ(run(provider->displayName()), "Apple Fixture");

    EXPECT_EQ(run(provider->signInWithGoogle(google(FixtureAccounts::verifiedEmail), "access")), emailInUse);
    ASSERT_TRUE(run(provider->createAccount("someone@gmail.com", "password1", "Someone")));
    ASSERT_TRUE(run(provider->signInWithGoogle(google("someone@gmail.com"), "access")));
    EXPECT_EQ(run(provider->reloadEmailVerified()), AccountResult<bool>(true));
    ASSERT_TRUE(run(provider->signInWithGoogle(google("g@fixture.example"), "access")));
    EXPECT_EQ(run(provider->displayName()), "Google Fixture");
    EXPECT_EQ(run(provider->unverifiedEmail()), std::nullopt);
}

TEST(FixtureAccountProvider, TokensCountAcrossAccountsAndCarryTheVerifiedState) {
    auto provider = FixtureAccountProvider::seeded();
    ASSERT_TRUE(run(provider->signIn(FixtureAccounts::unverifiedEmail, FixtureAccounts::password)));
    const std::string uid = *run(provider->currentUID());
    EXPECT_EQ(run(provider->idToken(false, {})), FixtureAccounts::tokenPrefix + uid + ".unverified.1");
    provider->markCurrentVerified();
    EXPECT_EQ(run(provider->idToken(true, {})), FixtureAccounts::tokenPrefix + uid + ".verified.2");
    ASSERT_TRUE(run(provider->signIn(FixtureAccounts::verifiedEmail, FixtureAccounts::password)));
    EXPECT_TRUE(run(provider->idToken(false, {}))->ends_with(".verified.3"));
    EXPECT_EQ(provider->forcedRefreshes, 1);
    run(provider->signOut());
    EXPECT_EQ(run(provider->idToken(false, {})), std::unexpected(AccountFailure(reauthenticationRequired())));
}

TEST(FixtureInstallationEnroller, EnrollingPublishesTheFixtureAccount) {
    auto session = std::make_shared<FixtureSessionSource>(SessionState::SignedOut{});
    FixtureInstallationEnroller enroller(session, true);
    EXPECT_FALSE(run(enroller.isEnrolled()));
    ASSERT_TRUE(run(enroller.enroll(false)));
    EXPECT_TRUE(run(enroller.isEnrolled()));
    EXPECT_TRUE(run(enroller.needsReauthentication()));
}

} // namespace
} // namespace orvi
