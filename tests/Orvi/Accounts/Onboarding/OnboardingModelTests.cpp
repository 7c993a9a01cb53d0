#include "Orvi/Accounts/FixtureAccountProvider.h"
#include "Orvi/Accounts/FixtureAccounts.h"
#include "Orvi/Onboarding/OnboardingModel.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace orvi {
namespace {

using namespace std::chrono_literals;

// A pick that waits in the browser, for a minute, unless it is cancelled.
class WaitingGooglePicker : public GooglePicker {
  public:
    QCoro::Task<GooglePick> pick() override {
        waiting_.setSingleShot(true);
        waiting_.start(1min);
        co_await waiting_;
        co_return GooglePick{GooglePick::Cancelled{}};
    }
    void cancel() override {
        cancelled = true;
        waiting_.start(0);
    }
    bool cancelled = false;

  private:
    QTimer waiting_;
};

class OnboardingModelTest : public ::testing::Test {
  protected:
    OnboardingModelTest() { rebuild(); }

    void rebuild(std::shared_ptr<GooglePicker> google = nullptr, std::shared_ptr<ApplePicker> apple = nullptr,
                 bool reauthenticating = false) {
        enroller = std::make_shared<FixtureInstallationEnroller>(session, reauthenticating);
        auto entry = std::make_shared<AccountEntryService>(provider, enroller);
        model = std::make_unique<OnboardingModel>(entry, std::move(google), std::move(apple),
                                                  [this] { ++usageEnabled; });
    }
    // Lets the model's running operations end.
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model->registering(); }, 5000));
        QTest::qWait(1);
    }
    void fill(const QString& name, const QString& email, const QString& password) {
        model->setDisplayName(name);
        model->setEmail(email);
        model->setPassword(password);
    }
    // Signs Ada up at an address whose mails go out slowly, up to the verify stage; the mails sent by then.
    int reachVerifyStage() {
        fill("Ada", "Slow@fixture.example", "correct horse");
        model->submit();
        settle();
        EXPECT_TRUE(model->verifyingEmail());
        return provider->sentVerificationEmails;
    }

    std::shared_ptr<FixtureAccountProvider> provider = FixtureAccountProvider::seeded(30ms);
    std::shared_ptr<FixtureSessionSource> session =
        std::make_shared<FixtureSessionSource>(SessionState::SignedOut{});
    std::shared_ptr<FixtureInstallationEnroller> enroller;
    std::unique_ptr<OnboardingModel> model;
    int usageEnabled = 0;
};

TEST(OnboardingLimits, LimitedCutsOnlyWholeCharactersCountedInUTF16) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two code units
    EXPECT_EQ(OnboardingModel::limited("ab", 1), "a");
    EXPECT_EQ(OnboardingModel::limited("a" + emoji, 2), "a");
    EXPECT_EQ(OnboardingModel::limited("a" + emoji, 3), "a" + emoji);
    EXPECT_EQ(OnboardingModel::limited(QString(79, 'x') + emoji, 80), QString(79, 'x'));
    EXPECT_EQ(OnboardingModel::limited("e\u0301x", 1), "");
}

TEST(OnboardingLimits, PlausibleAddressesHaveAFullStopAfterTheAtSign) {
    const struct {
        const char* text;
        bool plausible;
    } cases[] = {{"a@b.c", true},  {"  a@b.c \n", true}, {"@.", true},
                 {"a.b@c", false}, {"ab", false},        {"", false}};
    for (const auto& example : cases) {
        EXPECT_EQ(OnboardingModel::isPlausibleEmail(example.text), example.plausible) << example.text;
    }
}

TEST_F(OnboardingModelTest, FieldMessagesShowOnlyAfterTheFirstSubmitAndFollowTheFields) {
    EXPECT_FALSE(model->message() || model->nameError() || model->emailError() || model->passwordError());
    EXPECT_FALSE(model->canSubmit());
    model->setEmail("nope");
    EXPECT_FALSE(model->emailError());
    model->submit();
    EXPECT_TRUE(model->submitAttempted());
    EXPECT_FALSE(model->registering());
    EXPECT_TRUE(model->nameError() && model->emailError() && model->passwordError());
    fill("Ada", "ada@host", "12345678");
    EXPECT_FALSE(model->nameError() || model->passwordError());
    // The gate is looser than the message: an at sign is enough to try.
    EXPECT_TRUE(model->emailError());
    EXPECT_TRUE(model->canSubmit());
    model->setPassword(QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"));
    EXPECT_TRUE(model->canSubmit());
    model->setPassword("1234567");
    EXPECT_FALSE(model->canSubmit());
    EXPECT_TRUE(model->passwordError());
    // In sign-in mode the name is never asked for, but its limit still holds.
    fill(QString(81, 'n'), "ada@host.example", "12345678");
    EXPECT_FALSE(model->canSubmit());
    model->toggleMode();
    EXPECT_FALSE(model->canSubmit());
    model->setDisplayName("");
    EXPECT_TRUE(model->canSubmit());
    model->submit();
    EXPECT_FALSE(model->nameError());
}

TEST_F(OnboardingModelTest, SignUpOpensTheVerifyScreenAndAVerifiedCheckEnters) {
    fill("Ada", "  ada@fixture.example ", "correct horse");
    model->setShareUsage(true);
    model->submit();
    settle();
    EXPECT_EQ(model->verifyingEmail(), "ada@fixture.example");
    EXPECT_EQ(model->password(), "");
    EXPECT_FALSE(model->error());

    model->confirmVerified();
    settle();
    EXPECT_TRUE(model->notVerifiedYet());
    EXPECT_FALSE(model->error());
    provider->markCurrentVerified();
    model->confirmVerified();
    EXPECT_FALSE(model->notVerifiedYet());
    settle();
    EXPECT_TRUE(model->registered());
    EXPECT_FALSE(model->verifyingEmail());
    EXPECT_EQ(usageEnabled, 1);
    EXPECT_TRUE(session->state().isEnrolled());
}

TEST_F(OnboardingModelTest, FailuresShowAsMessagesOfTheirMode) {
    fill("", FixtureAccounts::verifiedEmail, "wrong password");
    model->toggleMode();
    model->submit();
    settle();
    EXPECT_EQ(model->message(), AccountErrorMessage::wrongLogin);
    EXPECT_EQ(model->email(), FixtureAccounts::verifiedEmail);
    model->toggleMode();
    EXPECT_FALSE(model->message());
    fill("Ada", "outage@fixture.example", "correct horse");
    model->submit();
    settle();
    EXPECT_EQ(model->message(), AccountErrorMessage::server);
}

TEST_F(OnboardingModelTest, PasswordResetNeedsAPlausibleAddress) {
    model->toggleMode();
    model->setEmail("outage@fixture.example");
    model->sendPasswordReset();
    settle();
    ASSERT_TRUE(model->error());
    model->setEmail("no at sign");
    model->sendPasswordReset();
    EXPECT_EQ(model->notice(), AccountErrorMessage::resetNeedsEmail);
    EXPECT_TRUE(model->error());
    EXPECT_EQ(model->message(), AccountErrorMessage::resetNeedsEmail);
    model->setEmail(" someone@fixture.example ");
    model->sendPasswordReset();
    settle();
    EXPECT_EQ(model->resetSentTo(), "someone@fixture.example");
    EXPECT_FALSE(model->registered());
}

TEST_F(OnboardingModelTest, PickerOutcomes) {
    model->continueWithGoogle();
    EXPECT_FALSE(model->registering());

    rebuild(std::make_shared<FixtureGooglePicker>("cancel"), std::make_shared<FixtureApplePicker>("fail"));
    model->continueWithGoogle();
    settle();
    EXPECT_FALSE(model->message());
    EXPECT_TRUE(model->viaGoogle());
    model->continueWithApple();
    settle();
    EXPECT_EQ(model->message(), AccountErrorMessage::appleFailed);
    EXPECT_FALSE(model->viaGoogle());

    rebuild(std::make_shared<FixtureGooglePicker>(FixtureAccounts::verifiedEmail), nullptr);
    model->continueWithGoogle();
    settle();
    EXPECT_EQ(model->message(), AccountErrorMessage::googlePassword);
    rebuild(nullptr, std::make_shared<FixtureApplePicker>("new@fixture.example"));
    model->continueWithApple();
    settle();
    EXPECT_TRUE(model->registered());
}

TEST_F(OnboardingModelTest, StartFindsReauthenticationAndAPendingAddress) {
    ASSERT_TRUE(
        QCoro::waitFor(provider->signIn(FixtureAccounts::unverifiedEmail, FixtureAccounts::password)));
    rebuild(nullptr, nullptr, true);
    QCoro::waitFor(model->start());
    EXPECT_TRUE(model->login());
    EXPECT_TRUE(model->reauthenticating());
    EXPECT_EQ(model->verifyingEmail(), FixtureAccounts::unverifiedEmail);
}

TEST_F(OnboardingModelTest, StopEndsARunningSignInQuietly) {
    model->toggleMode();
    fill("", "slow@fixture.example", "correct horse");
    model->submit();
    model->stop();
    settle();
    EXPECT_FALSE(model->message());
}

TEST_F(OnboardingModelTest, AModelThatGoesEndsThePickWaitingInTheBrowser) {
    const auto picker = std::make_shared<WaitingGooglePicker>();
    rebuild(picker);
    model->continueWithGoogle();
    ASSERT_TRUE(model->registering());
    // Its going waits for the pick, which must end now rather than when the browser gives up.
    model.reset();
    EXPECT_TRUE(picker->cancelled);
}

TEST_F(OnboardingModelTest, VerifyStageResendsOneAtATimeAndGoesBack) {
    const int sent = reachVerifyStage();
    ASSERT_TRUE(model->verifyingEmail());
    model->resendVerification();
    model->resendVerification();
    // A check goes ahead beside a resend; a resend beside a check is ignored.
    model->confirmVerified();
    EXPECT_TRUE(model->registering());
    model->useAnotherEmail();
    EXPECT_TRUE(model->verifyingEmail());
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->resent(); }, 5000));
    EXPECT_EQ(provider->sentVerificationEmails, sent + 1);
    model->useAnotherEmail();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->verifyingEmail(); }, 5000));
    EXPECT_FALSE(model->resent() || model->notVerifiedYet() || model->submitAttempted());
    EXPECT_EQ(model->email(), "Slow@fixture.example");
    EXPECT_EQ(model->displayName(), "Ada");
}

TEST_F(OnboardingModelTest, AResendThatGoingBackCancelledIsNotShownAsResent) {
    const int sent = reachVerifyStage();
    ASSERT_TRUE(model->verifyingEmail());
    model->resendVerification();
    model->useAnotherEmail();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !model->verifyingEmail() && provider->sentVerificationEmails == sent + 1; }, 5000));
    settle();
    EXPECT_FALSE(model->resent());
    EXPECT_FALSE(model->message());
}

} // namespace
} // namespace orvi
