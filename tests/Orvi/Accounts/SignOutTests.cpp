#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/Accounts/SessionStore.h"
#include "Orvi/Accounts/SignOut.h"
#include "Orvi/Concurrency/CancellableSleep.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orvi {
namespace {

using namespace std::chrono_literals;

// Notes each part's call in order, with whether the marker was on disk at that moment.
class RecordingParts : public SignOutParts {
  public:
    explicit RecordingParts(FileStore files) : files_(std::move(files)) {}

    QCoro::Task<bool> hasUnsentDrawings() override { co_return false; }
    QCoro::Task<void> clearPushToken(CancellationToken cancellation) override {
        note("push");
        pushCancellation = cancellation;
        // Like a request, it ends early once it is given up.
        co_await cancellableSleep(pushDelay, std::move(cancellation));
        pushEnded = true;
    }
    QCoro::Task<void> suspendSending() override {
        note("suspend");
        co_return;
    }
    void resumeSending() override { note("resume"); }
    QCoro::Task<bool> clearLocalData() override {
        note(SignOut::markerPresent(files_) ? "clear (marked)" : "clear");
        co_return wipes;
    }
    QCoro::Task<std::expected<void, APIError>> deleteAccountOnServer() override {
        note("delete");
        co_return std::expected<void, APIError>(deletion); // a copy: QCoro moves from an lvalue
    }
    QCoro::Task<void> signOutProvider() override {
        note("provider");
        co_return;
    }

    std::vector<std::string> calls;
    std::chrono::milliseconds pushDelay = 1ms;
    CancellationToken pushCancellation;
    bool pushEnded = false;
    bool wipes = true;
    std::expected<void, APIError> deletion;

  private:
    void note(std::string call) { calls.push_back(std::move(call)); }
    FileStore files_;
};

FileSystem failingWrites() {
    return {[](std::string_view, const std::filesystem::path&,
               const std::filesystem::path&) -> std::expected<void, std::error_code> {
        return std::unexpected(std::make_error_code(std::errc::io_error));
    }};
}

class SignOutTest : public ::testing::Test {
  protected:
    FileStore files(FileSystem fileSystem = FileSystem::standard()) const {
        const std::filesystem::path base = folder.path().toStdString();
        return FileStore(base / "data", base / "cache", std::move(fileSystem));
    }
    void enroll() {
        session
            ->mutate([](SessionStore::Change& change) {
                change.enroll({"uid", "0c4a9f5e-8f1b-4c2e-9d3a-5b6c7d8e9f10", "device"});
            })
            .value();
    }
    template <class Run> void finish(Run run) {
        bool done = false;
        tasks.start([](Run run, bool& done) -> QCoro::Task<void> {
            co_await run();
            done = true;
        }(std::move(run), done));
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    }
    void runToEnd(SignOut& signOut) {
        finish([&]() { return signOut.run(); });
    }

    QTemporaryDir folder;
    std::shared_ptr<SessionStore> session = std::make_shared<SessionStore>(files());
    std::shared_ptr<RecordingParts> parts = std::make_shared<RecordingParts>(files());
    TaskScope tasks;
};

TEST_F(SignOutTest, TheTeardownRunsInOrderUnderTheMarkerAndForgetsTheSession) {
    enroll();
    const uint64_t generation = session->generation();
    SignOut signOut(session, parts, files());
    runToEnd(signOut);
    EXPECT_EQ(parts->calls,
              (std::vector<std::string>{"push", "suspend", "clear (marked)", "provider", "resume"}));
    EXPECT_EQ(session->snapshot(), SessionStore::Snapshot{});
    EXPECT_EQ(session->generation(), generation + 2);
    EXPECT_FALSE(SignOut::markerPresent(files()));
    EXPECT_FALSE(signOut.running());
}

TEST_F(SignOutTest, ASecondRunWhileOneRunsReturnsAtOnceAndNoEnrollmentClearsNoPushToken) {
    enroll();
    parts->pushDelay = 100ms;
    SignOut signOut(session, parts, files());
    bool first = false;
    tasks.start([](SignOut& signOut, bool& done) -> QCoro::Task<void> {
        co_await signOut.run();
        done = true;
    }(signOut, first));
    ASSERT_TRUE(signOut.running());
    runToEnd(signOut);
    EXPECT_FALSE(first) << "the second run returned while the first still ran";
    ASSERT_TRUE(QTest::qWaitFor([&] { return first; }, 5000));
    EXPECT_EQ(parts->calls,
              (std::vector<std::string>{"push", "suspend", "clear (marked)", "provider", "resume"}));

    parts->calls.clear();
    runToEnd(signOut);
    EXPECT_EQ(parts->calls, (std::vector<std::string>{"suspend", "clear (marked)", "provider", "resume"}));
}

TEST_F(SignOutTest, APushTokenRequestThatNeverEndsHoldsTheSignOutForItsWaitOnly) {
    enroll();
    parts->pushDelay = 10s;
    SignOut signOut(session, parts, files(), 150ms);
    QElapsedTimer clock;
    clock.start();
    runToEnd(signOut);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_TRUE(parts->pushCancellation.isCancelled());
    EXPECT_EQ(parts->calls.back(), "resume");
    EXPECT_TRUE(QTest::qWaitFor([&] { return parts->pushEnded; }, 1000)) << "the request given up ends";
}

TEST_F(SignOutTest, AFailedForgetOrWipeKeepsTheMarkerAndTheNextStartFinishes) {
    enroll();
    auto stuck = std::make_shared<SessionStore>(files(failingWrites()));
    SignOut failing(stuck, parts, files());
    runToEnd(failing);
    EXPECT_TRUE(SignOut::markerPresent(files())) << "the session could not be forgotten";

    // The next start: the session is forgotten before anything reads it, then the clean-up ends.
    auto restarted = std::make_shared<SessionStore>(files());
    ASSERT_TRUE(restarted->hasEnrollment());
    SignOut::forgetInterrupted(*restarted, files());
    EXPECT_FALSE(restarted->hasEnrollment());
    parts->wipes = false;
    SignOut recovering(restarted, parts, files());
    finish([&]() { return recovering.finishInterrupted(); });
    EXPECT_TRUE(SignOut::markerPresent(files())) << "a failed wipe is run again next time";
    parts->wipes = true;
    finish([&]() { return recovering.finishInterrupted(); });
    EXPECT_FALSE(SignOut::markerPresent(files()));

    enroll();
    parts->wipes = false;
    SignOut wipeFails(session, parts, files());
    runToEnd(wipeFails);
    EXPECT_FALSE(session->hasEnrollment());
    EXPECT_TRUE(SignOut::markerPresent(files()));
}

TEST_F(SignOutTest, ADeletionChangesNothingUntilTheServerHasDeletedTheAccount) {
    enroll();
    SignOut signOut(session, parts, files());
    const auto deleting = [&](std::expected<void, AccountFailure> confirmation) {
        std::optional<std::expected<void, AccountFailure>> outcome;
        tasks.start([](SignOut& signOut, std::expected<void, AccountFailure> confirmation,
                       auto& outcome) -> QCoro::Task<void> {
            std::function<QCoro::Task<std::expected<void, AccountFailure>>()> confirm =
                [confirmation]() -> QCoro::Task<std::expected<void, AccountFailure>> {
                co_return confirmation;
            };
            outcome = co_await signOut.deleteAccount(std::move(confirm));
        }(signOut, std::move(confirmation), outcome));
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 5000));
        return outcome.value_or(std::unexpected(AccountFailure(APIError::unknown())));
    };
    EXPECT_EQ(deleting(std::unexpected(AccountFailure(CancellationError{}))),
              std::unexpected(AccountFailure(CancellationError{})));
    EXPECT_TRUE(parts->calls.empty());
    parts->deletion = std::unexpected(APIError::offline());
    EXPECT_EQ(deleting({}), std::unexpected(AccountFailure(APIError::offline())));
    EXPECT_EQ(parts->calls, std::vector<std::string>{"delete"});
    EXPECT_TRUE(session->hasEnrollment());
    parts->deletion = {};
    EXPECT_TRUE(deleting({}));
    EXPECT_EQ(parts->calls, (std::vector<std::string>{"delete", "delete", "suspend", "clear (marked)",
                                                      "provider", "resume"}));
    EXPECT_FALSE(session->hasEnrollment());
}

TEST_F(SignOutTest, InTheFixtureModesForgettingPublishesSignedOut) {
    auto fixture = std::make_shared<FixtureSessionSource>(
        SessionState::Enrolled{EntityID<AccountKind>("0c4a9f5e-8f1b-4c2e-9d3a-5b6c7d8e9f10")});
    SignOut signOut(fixture, parts, files());
    runToEnd(signOut);
    EXPECT_EQ(fixture->state(), SessionState(SessionState::SignedOut{}));
    EXPECT_EQ(parts->calls.front(), "push");
}

} // namespace
} // namespace orvi
