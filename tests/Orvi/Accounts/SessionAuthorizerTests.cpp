#include "Orvi/Accounts/SessionAuthorizer.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>

namespace orvi {
namespace {

using namespace std::chrono_literals;

const std::string userID = "0c4a9f5e-8f1b-4c2e-9d3a-5b6c7d8e9f10";

// An identity service whose signed-in user and token answers the test sets; each token call takes
// `delay` and hands out the next scripted answer, or a numbered token when none is left.
class ScriptedProvider : public AccountProvider {
  public:
    QCoro::Task<AccountResult<void>> createAccount(std::string, std::string, std::string) override {
        co_return {};
    }
    QCoro::Task<AccountResult<bool>> signIn(std::string, std::string) override { co_return true; }
    QCoro::Task<AccountResult<void>> signInWithGoogle(std::string, std::string) override { co_return {}; }
    QCoro::Task<AccountResult<void>> signInWithApple(std::string, std::string,
                                                     std::optional<PersonName>) override {
        co_return {};
    }
    QCoro::Task<bool> isAppleAccount() override { co_return false; }
    QCoro::Task<AccountResult<void>> revokeAppleAuthorization(std::string) override { co_return {}; }
    QCoro::Task<AccountResult<bool>> reloadEmailVerified() override { co_return true; }
    QCoro::Task<AccountResult<void>> sendVerificationEmail() override { co_return {}; }
    QCoro::Task<AccountResult<void>> sendPasswordReset(std::string) override { co_return {}; }
    QCoro::Task<std::optional<std::string>> unverifiedEmail() override { co_return std::nullopt; }
    QCoro::Task<void> signOut() override { co_return; }
    QCoro::Task<AccountResult<void>> deleteUser() override { co_return {}; }
    QCoro::Task<std::optional<std::string>> currentUID() override {
        ++uidCalls;
        co_return std::optional<std::string>(uid); // a copy: QCoro moves from an lvalue co_returned
    }
    QCoro::Task<std::optional<std::string>> displayName() override { co_return std::nullopt; }
    QCoro::Task<AccountResult<std::string>> idToken(bool forceRefresh, CancellationToken) override {
        ++(forceRefresh ? forced : plain);
        ++answering;
        co_await QCoro::sleepFor(delay);
        --answering;
        if (!answers.empty()) {
            AccountResult<std::string> answer = answers.front();
            answers.pop_front();
            co_return answer;
        }
        co_return "token-" + std::to_string(forced + plain);
    }

    std::optional<std::string> uid = "provider-uid";
    std::chrono::milliseconds delay = 10ms;
    std::deque<AccountResult<std::string>> answers;
    int uidCalls = 0;
    int forced = 0;
    int plain = 0;
    // Token calls still under way, the authorizer having stopped waiting for some.
    int answering = 0;
};

class SessionAuthorizerTest : public ::testing::Test {
  protected:
    SessionAuthorizerTest() {
        const std::filesystem::path base = folder.path().toStdString();
        session = std::make_shared<SessionStore>(FileStore(base / "data", base / "cache"));
        enroll(userID);
        authorizer = std::make_unique<SessionAuthorizer>(provider, session, 200ms);
    }
    // A token that came too late still ends with its test: its call holds the provider.
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([&] { return provider->answering == 0; }, 5000));
    }
    void enroll(const std::string& user) {
        session
            ->mutate([&](SessionStore::Change& change) {
                change.enroll({"provider-uid", user, "device-1"});
            })
            .value();
    }
    // Starts an authorisation now; its answer lands in the returned slot once it ends.
    std::shared_ptr<std::optional<std::expected<RequestGrant, APIError>>>
    start(std::optional<std::string> refused, ContinuousClock::time_point since,
          CancellationToken cancellation = {}) {
        auto slot = std::make_shared<std::optional<std::expected<RequestGrant, APIError>>>();
        tasks.start([](SessionAuthorizer& authorizer, std::optional<std::string> refused,
                       ContinuousClock::time_point since, CancellationToken cancellation,
                       auto slot) -> QCoro::Task<void> {
            *slot = co_await authorizer.authorization(std::move(refused), since, std::move(cancellation));
        }(*authorizer, std::move(refused), since, std::move(cancellation), slot));
        return slot;
    }
    std::expected<RequestGrant, APIError>
    authorize(std::optional<std::string> refused = std::nullopt,
              ContinuousClock::time_point since = ContinuousClock::now()) {
        auto slot = start(std::move(refused), since);
        EXPECT_TRUE(QTest::qWaitFor([&] { return slot->has_value(); }, 5000));
        return slot->value_or(std::unexpected(APIError::unknown()));
    }

    QTemporaryDir folder;
    std::shared_ptr<ScriptedProvider> provider = std::make_shared<ScriptedProvider>();
    std::shared_ptr<SessionStore> session;
    std::unique_ptr<SessionAuthorizer> authorizer;
    TaskScope tasks;
};

TEST_F(SessionAuthorizerTest, AGrantCarriesTheTokenTheDeviceAndTheGeneration) {
    const auto grant = authorize();
    ASSERT_TRUE(grant);
    EXPECT_EQ(*grant, (RequestGrant{"token-1", "device-1", static_cast<int64_t>(session->generation())}));
    EXPECT_EQ(provider->plain, 1);
}

TEST_F(SessionAuthorizerTest, ALostSessionIsRefusedAndAnotherSignedInUserMarksIt) {
    const uint64_t current = session->generation();
    session->mutate([&](SessionStore::Change& change) { change.requireReauthentication(current); }).value();
    EXPECT_EQ(authorize(), std::unexpected(reauthenticationRequired()));
    EXPECT_EQ(provider->uidCalls, 0);

    enroll(userID);
    provider->uid = "someone-else";
    EXPECT_EQ(authorize(), std::unexpected(reauthenticationRequired()));
    EXPECT_TRUE(session->snapshot().needsReauthentication);
    EXPECT_EQ(provider->plain, 0);
}

TEST_F(SessionAuthorizerTest, ATokenLaterThanTheWaitIsOfflineAndAReauthenticationAnswerMarksTheSession) {
    provider->delay = 400ms;
    EXPECT_EQ(authorize(), std::unexpected(APIError::offline()));
    provider->delay = 1ms;
    provider->answers.push_back(std::unexpected(AccountFailure(reauthenticationRequired())));
    EXPECT_EQ(authorize(), std::unexpected(reauthenticationRequired()));
    EXPECT_TRUE(session->snapshot().needsReauthentication);
}

TEST_F(SessionAuthorizerTest, RefusalsTogetherShareOneForcedRefresh) {
    const auto since = ContinuousClock::now();
    auto first = start("old", since);
    auto second = start("old", since);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->has_value() && second->has_value(); }, 5000));
    EXPECT_EQ(provider->forced, 1);
    ASSERT_TRUE(**first);
    ASSERT_TRUE(**second);
    EXPECT_EQ((**first)->token, "token-1");
    EXPECT_EQ((**second)->token, "token-1");

    // An attempt that began before that refresh ended, refused with an older token, takes its token.
    EXPECT_EQ(authorize("older", since)->token, "token-1");
    EXPECT_EQ(provider->forced, 1);
    // The refreshed token itself refused: a new refresh.
    EXPECT_EQ(authorize("token-1", since)->token, "token-2");
    EXPECT_EQ(provider->forced, 2);
}

// A caller whose owner goes stops waiting at once, cancelled, for a token of its own and for a
// refresh it started and shares; the token calls go on, and the refresh reaches the caller still
// waiting.
TEST_F(SessionAuthorizerTest, ACallerWhoseOwnerGoesStopsAtOnceAndASharedRefreshGoesOnForTheOthers) {
    provider->delay = 100ms;
    const auto since = ContinuousClock::now();
    const auto into = [](SessionAuthorizer& authorizer, std::optional<std::string> refused,
                         ContinuousClock::time_point since, CancellationToken cancellation,
                         std::optional<std::expected<RequestGrant, APIError>>& slot) -> QCoro::Task<> {
        slot = co_await authorizer.authorization(std::move(refused), since, std::move(cancellation));
    };
    std::optional<std::expected<RequestGrant, APIError>> refreshed, plain, stayed;
    TaskScope others;
    {
        TaskScope owner;
        owner.start(into(*authorizer, "old", since, owner.token(), refreshed));
        others.start(into(*authorizer, "old", since, others.token(), stayed));
        owner.start(into(*authorizer, std::nullopt, since, owner.token(), plain));
    }
    EXPECT_EQ(refreshed,
              std::optional(std::expected<RequestGrant, APIError>(std::unexpected(APIError::cancelled()))));
    EXPECT_EQ(plain,
              std::optional(std::expected<RequestGrant, APIError>(std::unexpected(APIError::cancelled()))));
    EXPECT_EQ(provider->answering, 2);
    EXPECT_FALSE(stayed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stayed.has_value(); }, 5000));
    EXPECT_TRUE(*stayed);
    EXPECT_EQ(provider->forced, 1);
}

TEST_F(SessionAuthorizerTest, AFailedRefreshIsNotKeptAndTheNextRefusalRefreshesAgain) {
    const auto since = ContinuousClock::now();
    provider->answers.push_back(std::unexpected(AccountFailure(APIError::offline())));
    EXPECT_EQ(authorize("old", since), std::unexpected(APIError::offline()));
    EXPECT_EQ(authorize("old", since)->token, "token-2");
    EXPECT_EQ(provider->forced, 2);
}

TEST_F(SessionAuthorizerTest, ARefreshOfOneSessionNeverReachesTheNext) {
    provider->delay = 50ms;
    const auto since = ContinuousClock::now();
    auto older = start("old", since);
    QTest::qWait(5);
    enroll("1d5b0a6f-9a2c-4d3f-8e4b-6c7d8e9fa021"); // another account: a new generation
    auto newer = start("old", since);
    ASSERT_TRUE(QTest::qWaitFor([&] { return older->has_value() && newer->has_value(); }, 5000));
    EXPECT_EQ(provider->forced, 2) << "the new session refreshes on its own";
    EXPECT_EQ(**older, std::unexpected(APIError::sessionChanged()));
    ASSERT_TRUE(**newer);
    EXPECT_EQ((**newer)->generation, static_cast<int64_t>(session->generation()));
}

TEST_F(SessionAuthorizerTest, ADeviceRefusalMarksOnlyTheCurrentGeneration) {
    authorizer->deviceRejected(authorizer->generation() - 1);
    EXPECT_FALSE(session->snapshot().needsReauthentication);
    authorizer->deviceRejected(authorizer->generation());
    EXPECT_TRUE(session->snapshot().needsReauthentication);
}

TEST(SessionAuthorizerErrors, EachFailureBecomesTheAPIErrorTheClientReports) {
    const struct {
        AccountFailure failure;
        APIError expected;
    } cases[] = {
        {APIError::sessionChanged(), APIError::sessionChanged()},
        {DomainError::service(429, "TOO_MANY"), APIError::service(429, "TOO_MANY")},
        {DomainError::offline(), APIError::offline()},
        {StorageError{StorageError::DiskFull{}}, APIError::unknown()},
        {DomainError::malformed(), APIError::malformed()},
        {DomainError::unknown(), APIError::unknown()},
        {CancellationError{}, APIError::cancelled()},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(SessionAuthorizer::apiError(example.failure), example.expected);
    }
}

} // namespace
} // namespace orvi
