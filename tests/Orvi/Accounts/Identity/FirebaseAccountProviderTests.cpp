#include "Orvi/Accounts/Identity/FirebaseAccountProvider.h"
#include "tests/Support/IdentityEmulator.h"
#include "tests/Support/RunTask.h"

#include <QCoroTask>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace orvi {
namespace {

using testing::IdentityEmulator;
using testing::MemoryUserStore;

using testing::run;

AccountFailure failure(DomainError error) {
    return error;
}

class ProviderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto found = IdentityEmulator::running();
        ASSERT_TRUE(found) << "the identity emulator fixture did not run";
        emulator.emplace(*found);
        provider = std::make_unique<FirebaseAccountProvider>(emulator->settings(), store);
    }
    std::optional<IdentityEmulator> emulator;
    std::shared_ptr<MemoryUserStore> store = std::make_shared<MemoryUserStore>();
    std::unique_ptr<FirebaseAccountProvider> provider;
};

TEST_F(ProviderTest, SignUpSignsInMailsTheLinkAndVerifiesOnceItIsOpened) {
    const std::string email = IdentityEmulator::uniqueEmail();
    ASSERT_TRUE(run(provider->createAccount(email, "correct horse", "Ada")));
    EXPECT_TRUE(run(provider->currentUID()));
    // Asked twice: reading the signed-in user hands out copies and leaves it as it was.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(run(provider->displayName()), "Ada");
        EXPECT_EQ(run(provider->unverifiedEmail()), email);
    }
    EXPECT_EQ(run(provider->reloadEmailVerified()), AccountResult<bool>(false));
    ASSERT_TRUE(emulator->openVerificationLink(email));
    EXPECT_EQ(run(provider->reloadEmailVerified()), AccountResult<bool>(true));
    EXPECT_EQ(run(provider->unverifiedEmail()), std::nullopt);
    EXPECT_FALSE(run(provider->isAppleAccount()));
    // The resend asks the service for another mail.
    ASSERT_TRUE(run(provider->sendVerificationEmail()));
}

TEST_F(ProviderTest, SignUpAndSignInRefusalsBecomeTheAppsFailures) {
    const std::string email = IdentityEmulator::uniqueEmail();
    ASSERT_TRUE(run(provider->createAccount(email, "correct horse", "Ada")));
    run(provider->signOut());
    const AccountFailure wrongLogin = DomainError::service(401, "INVALID_LOGIN");
    EXPECT_EQ(run(provider->createAccount(email, "another one", "Bea")),
              std::unexpected(failure(DomainError::service(409, "EMAIL_IN_USE"))));
    EXPECT_EQ(run(provider->createAccount(IdentityEmulator::uniqueEmail(), "12345", "Cy")),
              std::unexpected(failure(DomainError::service(400, "VALIDATION_ERROR"))));
    EXPECT_EQ(run(provider->signIn(email, "wrong horse")), std::unexpected(wrongLogin));
    EXPECT_EQ(run(provider->signIn(IdentityEmulator::uniqueEmail("nobody"), "correct horse")),
              std::unexpected(wrongLogin));
    EXPECT_EQ(run(provider->signIn(email, "correct horse")), AccountResult<bool>(false));
}

TEST_F(ProviderTest, BlankDisplayNamesReadAsNoneAndOthersAsStored) {
    ASSERT_TRUE(run(provider->createAccount(IdentityEmulator::uniqueEmail(), "correct horse", "   ")));
    EXPECT_EQ(run(provider->displayName()), std::nullopt);
    ASSERT_TRUE(run(provider->createAccount(IdentityEmulator::uniqueEmail(), "correct horse", "  Ada  ")));
    EXPECT_EQ(run(provider->displayName()), "  Ada  ");
}

TEST_F(ProviderTest, PasswordResetNeverTellsWhetherAnAccountExists) {
    const std::string email = IdentityEmulator::uniqueEmail();
    ASSERT_TRUE(run(provider->createAccount(email, "correct horse", "Ada")));
    EXPECT_TRUE(run(provider->sendPasswordReset(email)));
    EXPECT_TRUE(emulator->mailedCode(email, "PASSWORD_RESET"));
    EXPECT_TRUE(run(provider->sendPasswordReset(IdentityEmulator::uniqueEmail("nobody"))));
}

TEST_F(ProviderTest, GoogleAndAppleCredentialsSignIn) {
    const std::string google = IdentityEmulator::uniqueEmail("google");
    ASSERT_TRUE(run(provider->signInWithGoogle(IdentityEmulator::claimToken(google, google), "access")));
    EXPECT_TRUE(run(provider->currentUID()));
    EXPECT_FALSE(run(provider->isAppleAccount()));

    const std::string apple = IdentityEmulator::uniqueEmail("apple");
    ASSERT_TRUE(run(provider->signInWithApple(IdentityEmulator::claimToken(apple, apple), "nonce",
                                              PersonName{.givenName = "Apple", .familyName = "Person"})));
    EXPECT_TRUE(run(provider->isAppleAccount()));
    EXPECT_EQ(run(provider->displayName()), "Apple Person");
    EXPECT_EQ(run(provider->unverifiedEmail()), std::nullopt);
}

TEST_F(ProviderTest, TokensAreHandedOutRefreshedAndSurviveALaunch) {
    EXPECT_EQ(run(provider->idToken(false, {})), std::unexpected(AccountFailure(reauthenticationRequired())));
    ASSERT_TRUE(run(provider->createAccount(IdentityEmulator::uniqueEmail(), "correct horse", "Ada")));
    const auto uid = run(provider->currentUID());
    ASSERT_TRUE(run(provider->idToken(false, {})));
    ASSERT_TRUE(run(provider->idToken(true, {})));
    // The next launch finds the user in the store and refreshes with the stored refresh token.
    FirebaseAccountProvider relaunched(emulator->settings(), store);
    EXPECT_EQ(run(relaunched.currentUID()), uid);
    ASSERT_TRUE(run(relaunched.idToken(false, {})));
    run(relaunched.signOut());
    EXPECT_FALSE(store->stored);
    EXPECT_EQ(run(relaunched.idToken(false, {})),
              std::unexpected(AccountFailure(reauthenticationRequired())));
}

TEST_F(ProviderTest, ARefreshRefusedForADisabledAccountSignsOut) {
    ASSERT_TRUE(run(provider->createAccount(IdentityEmulator::uniqueEmail(), "correct horse", "Ada")));
    ASSERT_TRUE(emulator->disableAccount(*run(provider->currentUID())));
    EXPECT_EQ(run(provider->idToken(true, {})), std::unexpected(AccountFailure(reauthenticationRequired())));
    EXPECT_EQ(run(provider->currentUID()), std::nullopt);
    EXPECT_FALSE(store->stored);
}

TEST_F(ProviderTest, NobodySignedInSendsNoVerificationMail) {
    EXPECT_TRUE(run(provider->sendVerificationEmail()));
    EXPECT_EQ(run(provider->reloadEmailVerified()), AccountResult<bool>(false));
}

TEST(ProviderTransport, ADeadTransportIsOffline) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const std::string address = "127.0.0.1:" + std::to_string(closed.serverPort());
    closed.close();
    auto store = std::make_shared<MemoryUserStore>();
    store->stored = IdentityUserStore::Stored{.user = {.uid = "someone"}, .refreshToken = "refresh"};
    FirebaseAccountProvider provider({.apiKey = "key", .projectId = "demo-orvi", .emulatorHost = address},
                                     store);
    EXPECT_EQ(run(provider.signIn("a@example.com", "password")),
              std::unexpected(AccountFailure(DomainError::offline())));
    EXPECT_EQ(run(provider.idToken(false, {})), std::unexpected(AccountFailure(APIError::offline())));
    // A transport failure is no refusal: the session stays.
    EXPECT_EQ(run(provider.currentUID()), "someone");
}

} // namespace
} // namespace orvi
