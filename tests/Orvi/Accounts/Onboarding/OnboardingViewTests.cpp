#include "Orvi/Accounts/FixtureAccountProvider.h"
#include "Orvi/Accounts/FixtureAccounts.h"
#include "Orvi/DesignSystem/KeyWindowSafeAreaInsets.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/Onboarding/OnboardingFormView.h"
#include "Orvi/Onboarding/OnboardingModel.h"
#include "Orvi/Onboarding/OnboardingView.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace orvi {
namespace {

using namespace std::chrono_literals;

// An onboarding view over the fixture accounts, shown offscreen at phone size.
class OnboardingViewTest : public ::testing::Test {
  protected:
    void open(std::optional<OnboardingFixtureControls> fixture = std::nullopt, bool pickers = false) {
        auto enroller = std::make_shared<FixtureInstallationEnroller>(session, false);
        auto entry = std::make_shared<AccountEntryService>(provider, enroller);
        auto model = std::make_unique<OnboardingModel>(
            entry, pickers ? std::make_shared<FixtureGooglePicker>("success") : nullptr,
            pickers ? std::make_shared<FixtureApplePicker>("success") : nullptr, [] {});
        view = std::make_unique<OnboardingView>(std::move(model), std::move(fixture));
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(390, 844);
        view->show();
        accessibility::clearAnnouncements();
    }
    OnboardingModel& model() { return view->model(); }
    template <class T = QWidget> T* find(const char* identifier) { return view->findChild<T*>(identifier); }
    bool shown(const char* identifier) {
        QWidget* widget = find(identifier);
        return widget != nullptr && widget->isVisibleTo(view.get());
    }
    void press(const char* identifier) {
        auto* button = find<QAbstractButton>(identifier);
        ASSERT_TRUE(button) << identifier;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Types `text` into the field as an input method commits it, so it counts as the person's edit.
    void type(const char* identifier, const QString& text) {
        auto* input = find<QLineEdit>(identifier);
        ASSERT_TRUE(input) << identifier;
        input->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(input, &commit);
    }
    QString textOf(const char* identifier) {
        auto* label = find<QLabel>(identifier);
        return label ? label->text() : QString();
    }
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model().registering(); }, 5000));
        QTest::qWait(1);
    }

    std::shared_ptr<FixtureAccountProvider> provider = FixtureAccountProvider::seeded(200ms);
    std::shared_ptr<FixtureSessionSource> session =
        std::make_shared<FixtureSessionSource>(SessionState::SignedOut{});
    std::unique_ptr<OnboardingView> view;
};

TEST_F(OnboardingViewTest, TheModeSwitchShowsEachModesFieldsAndTexts) {
    open();
    EXPECT_TRUE(shown("screen.onboarding"));
    EXPECT_TRUE(shown("onboarding.name"));
    EXPECT_FALSE(shown("onboarding.forgot-password"));
    EXPECT_FALSE(shown("onboarding.apple") || shown("onboarding.google"));
    EXPECT_EQ(find<QAbstractButton>("onboarding.submit")->text(), localized("onboarding_create_account"));
    press("onboarding.toggle-mode");
    EXPECT_TRUE(model().login());
    EXPECT_FALSE(shown("onboarding.name"));
    EXPECT_TRUE(shown("onboarding.forgot-password"));
    EXPECT_EQ(find<QAbstractButton>("onboarding.submit")->text(), localized("onboarding_sign_in"));
    EXPECT_EQ(find<QAbstractButton>("onboarding.toggle-mode")->text(),
              localized("onboarding_create_an_account"));
}

TEST_F(OnboardingViewTest, EditsAreCutToWholeCharactersWithinTheLimitAndClearTheFailure) {
    open();
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    type("onboarding.name", QString(79, 'x') + emoji);
    EXPECT_EQ(model().displayName(), QString(79, 'x'));
    EXPECT_EQ(find<QLineEdit>("onboarding.name")->text(), QString(79, 'x'));
    type("onboarding.password", QString(1030, 'p'));
    EXPECT_EQ(model().password().size(), OnboardingModel::passwordLimit);

    press("onboarding.toggle-mode");
    type("onboarding.email", FixtureAccounts::verifiedEmail);
    type("onboarding.password", "not the password");
    press("onboarding.submit");
    settle();
    ASSERT_TRUE(shown("onboarding.error"));
    EXPECT_EQ(textOf("onboarding.error"), localized(localizationKey(*model().message())));
    EXPECT_EQ(accessibility::announcements(), QStringList{textOf("onboarding.error")});
    type("onboarding.password", "again");
    EXPECT_FALSE(shown("onboarding.error"));
    EXPECT_EQ(accessibility::announcements().size(), 1) << "a cleared message announces nothing";
}

TEST_F(OnboardingViewTest, WhileAnEmailOperationRunsOnlyTheSubmitButtonShowsItAndInputsRest) {
    open(std::nullopt, true);
    type("onboarding.name", "Ada");
    type("onboarding.email", "slow@fixture.example");
    type("onboarding.password", "correct horse");
    press("onboarding.submit");
    ASSERT_TRUE(model().registering());
    auto* submit = find<OrviPrimaryButton>("onboarding.submit");
    EXPECT_EQ(submit->text(), localized("onboarding_please_wait"));
    EXPECT_EQ(submit->accessibleName(), localized("onboarding_create_account")) << "it keeps its name";
    EXPECT_TRUE(submit->loading());
    EXPECT_FALSE(find<OrviSecondaryButton>("onboarding.google")->loading());
    for (const char* input : {"onboarding.name", "onboarding.email", "onboarding.password",
                              "onboarding.share-usage", "onboarding.toggle-mode", "onboarding.apple"}) {
        EXPECT_FALSE(find(input)->isEnabledTo(view.get())) << input;
    }
    EXPECT_TRUE(find("onboarding.legal")->isEnabledTo(view.get()));
    settle();
}

TEST_F(OnboardingViewTest, TheShareUsageRowTogglesAndReportsItsValue) {
    open();
    auto* row = find<QAbstractButton>("onboarding.share-usage");
    EXPECT_EQ(row->accessibleName(), localized("onboarding_share_usage"));
    EXPECT_EQ(accessibility::value(row), "0");
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, row->height() / 2));
    EXPECT_TRUE(model().shareUsage());
    EXPECT_EQ(accessibility::value(row), "1");
    press("onboarding.share-usage");
    EXPECT_FALSE(model().shareUsage());
}

TEST_F(OnboardingViewTest, TheReturnKeyWalksTheFieldsAndSubmitsFromThePassword) {
    open();
    QApplication::setActiveWindow(view.get());
    auto* form = view->findChild<OnboardingFormView*>();
    form->setFocusedField(OnboardingFormView::Field::name);
    ASSERT_EQ(form->focus(), OnboardingFormView::Field::name);
    QTest::keyClick(find<QLineEdit>("onboarding.name"), Qt::Key_Return);
    EXPECT_EQ(form->focus(), OnboardingFormView::Field::email);
    QTest::keyClick(find<QLineEdit>("onboarding.email"), Qt::Key_Return);
    EXPECT_EQ(form->focus(), OnboardingFormView::Field::password);
    EXPECT_FALSE(model().submitAttempted());
    QTest::keyClick(find<QLineEdit>("onboarding.password"), Qt::Key_Return);
    EXPECT_EQ(form->focus(), std::nullopt);
    EXPECT_TRUE(model().submitAttempted());
}

TEST_F(OnboardingViewTest, WithoutAnOnScreenKeyboardAFocusedFieldLeavesTheFormWhereItIs) {
    open();
    QApplication::setActiveWindow(view.get());
    auto* form = view->findChild<OnboardingFormView*>();
    auto* mascot = view->findChild<OrviMascotView*>();
    auto* header = view->findChild<QVariantAnimation*>("onboarding.header-animation");
    QWidget* email = find<QLineEdit>("onboarding.email");
    QTest::mouseClick(email, Qt::LeftButton);
    ASSERT_EQ(form->focus(), OnboardingFormView::Field::email);
    settle();
    // The header keeps its size, so the clicked field stays under the pointer.
    EXPECT_EQ(header->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(view->findChild<OrviWordmark*>()->height(), 52);
    EXPECT_TRUE(mascot->isVisibleTo(view.get()));
}

TEST_F(OnboardingViewTest, AFormTallerThanTheWindowShowsItsScrollBar) {
    open(std::nullopt, true);
    auto* scroll = view->findChild<QScrollArea*>();
    auto* bar = view->findChild<QScrollBar*>("onboarding.scroll-bar");
    ASSERT_TRUE(scroll && bar);
    view->resize(390, 1100);
    settle();
    EXPECT_FALSE(bar->isVisible()) << "a tall window holds the whole form";
    view->resize(390, 560);
    settle();
    ASSERT_TRUE(bar->isVisible());
    // It lies over the column's margin: the column keeps its width, and the bar scrolls the form.
    EXPECT_EQ(scroll->viewport()->width(), 390);
    bar->setValue(bar->maximum());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
    QWidget* legal = find<QLabel>("onboarding.legal");
    EXPECT_LE(legal->mapTo(scroll->viewport(), QPoint(0, legal->height())).y(), scroll->viewport()->height())
        << "the last line can be brought into view";
}

TEST_F(OnboardingViewTest, AFocusChangeEasesTheWordmarkAndFadesTheMascotInAFifthOfASecond) {
    open();
    QApplication::setActiveWindow(view.get());
    auto* form = view->findChild<OnboardingFormView*>();
    auto* wordmark = view->findChild<OrviWordmark*>();
    auto* mascot = view->findChild<OrviMascotView*>();
    auto* header = view->findChild<QVariantAnimation*>("onboarding.header-animation");
    const auto opacity = [&] {
        return static_cast<QGraphicsOpacityEffect*>(mascot->graphicsEffect())->opacity();
    };
    ASSERT_TRUE(mascot->isVisibleTo(view.get())) << "a phone-sized screen has room for it";
    EXPECT_EQ(wordmark->height(), 52);
    EXPECT_EQ(opacity(), 1);
    form->keyboardShown(true); // as on a touch screen

    form->setFocusedField(OnboardingFormView::Field::email);
    ASSERT_EQ(header->state(), QAbstractAnimation::Running);
    EXPECT_EQ(header->duration(), 200);
    header->pause();
    header->setCurrentTime(100); // half way in time is half way on an ease-in-out
    EXPECT_EQ(wordmark->maximumHeight(), 44);
    EXPECT_DOUBLE_EQ(opacity(), 0.5);
    header->setCurrentTime(200);
    EXPECT_EQ(header->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(wordmark->maximumHeight(), 36);
    EXPECT_FALSE(mascot->isVisibleTo(view.get()));

    form->setFocusedField(OnboardingFormView::Field::password);
    EXPECT_EQ(header->state(), QAbstractAnimation::Stopped) << "the focus only moved";
    form->setFocusedField(std::nullopt);
    ASSERT_EQ(header->state(), QAbstractAnimation::Running);
    header->setCurrentTime(50);
    EXPECT_TRUE(mascot->isVisibleTo(view.get()));
    EXPECT_LT(opacity(), 0.5);
    header->setCurrentTime(200);
    EXPECT_EQ(wordmark->maximumHeight(), 52);
    EXPECT_EQ(opacity(), 1);

    UIEnvironment::shared().setReduceMotion(true);
    form->setFocusedField(OnboardingFormView::Field::email);
    EXPECT_EQ(header->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(wordmark->maximumHeight(), 36);
    UIEnvironment::shared().reset();
}

TEST(OnboardingFormLayout, TheMascotTakesTheRoomLeftWithinItsBounds) {
    const struct {
        bool focused;
        double height, width, header, form;
        std::optional<double> mascot;
    } cases[] = {
        {false, 844, 390, 76, 500, 195},           // half the width caps it
        {false, 1400, 1000, 76, 500, 240},         // never over 240
        {false, 700, 390, 76, 500, 88},            // the room left
        {false, 684, 390, 76, 500, 72},            // just enough room
        {false, 683, 390, 76, 500, std::nullopt},  // too little room
        {true, 1400, 1000, 76, 500, std::nullopt}, // a focused field hides it
    };
    for (const auto& example : cases) {
        EXPECT_EQ(OnboardingFormView::mascotHeight(example.focused, example.height, example.width,
                                                   example.header, example.form),
                  example.mascot)
            << example.height << " x " << example.width;
    }
}

TEST(OnboardingFormLayout, TheLegalLineLinksEachLabelItFindsAndKeepsTheRestPlain) {
    const QUrl terms("https://orvi.test/terms");
    const QUrl privacy("https://orvi.test/privacy");
    const QString both = OnboardingFormView::linkedLegalText("Read <the> Terms and Privacy.",
                                                             {{"Terms", terms}, {"Privacy", privacy}});
    EXPECT_TRUE(both.startsWith("Read &lt;the&gt; <a href=\"https://orvi.test/terms\""));
    EXPECT_TRUE(both.contains(">Privacy</a>."));
    const QString onlyPrivacy = OnboardingFormView::linkedLegalText(
        "Nur Datenschutz: Privacy", {{"Nutzung", terms}, {"Privacy", privacy}});
    EXPECT_FALSE(onlyPrivacy.contains("terms"));
    EXPECT_EQ(onlyPrivacy.count("<a "), 1);
}

TEST_F(OnboardingViewTest, TheVerifyScreenShowsOneStatusLineAndAnnouncesEachNewOne) {
    open();
    type("onboarding.name", "Ada");
    type("onboarding.email", "ada@fixture.example");
    type("onboarding.password", "correct horse");
    press("onboarding.submit");
    settle();
    ASSERT_TRUE(shown("screen.verify-email"));
    EXPECT_FALSE(shown("screen.onboarding"));
    EXPECT_FALSE(shown("verify.message"));
    EXPECT_FALSE(shown("fixture.open-link"));
    EXPECT_FALSE(shown("verify.local-inbox")) << "a real inbox needs no word";

    press("verify.done");
    settle();
    EXPECT_EQ(textOf("verify.message"), localized("verify_not_yet"));
    press("verify.resend");
    ASSERT_TRUE(QTest::qWaitFor([this] { return model().resent(); }, 5000));
    EXPECT_EQ(textOf("verify.message"), localized("verify_resent"));
    EXPECT_EQ(accessibility::announcements(),
              (QStringList{localized("verify_not_yet"), localized("verify_resent")}));

    press("verify.other-email");
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown("screen.onboarding"); }, 5000));
    EXPECT_EQ(find<QLineEdit>("onboarding.email")->text(), "ada@fixture.example");
    EXPECT_FALSE(shown("onboarding.error"));
}

TEST_F(OnboardingViewTest, WhereMailStaysOnTheMachineTheVerifyScreenSaysWhereItsLinkIs) {
    open();
    model().setMailStaysLocal(true);
    type("onboarding.name", "Ada");
    type("onboarding.email", "ada@fixture.example");
    type("onboarding.password", "correct horse");
    press("onboarding.submit");
    settle();
    ASSERT_TRUE(shown("verify.local-inbox"));
    EXPECT_EQ(textOf("verify.local-inbox"), localized("verify_local_inbox"));
}

TEST_F(OnboardingViewTest, TheFixtureShortcutsShowOnlyInTheFixtureModes) {
    int enrolled = 0;
    int opened = 0;
    open(OnboardingFixtureControls{[&] { ++enrolled; },
                                   [&]() -> QCoro::Task<void> {
                                       ++opened;
                                       co_return;
                                   }});
    press("fixture.enroll");
    EXPECT_EQ(enrolled, 1);
    press("onboarding.toggle-mode");
    type("onboarding.email", FixtureAccounts::unverifiedEmail);
    type("onboarding.password", FixtureAccounts::password);
    press("onboarding.submit");
    settle();
    ASSERT_TRUE(shown("screen.verify-email"));
    press("fixture.open-link");
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(shown("fixture.enroll"));
}

TEST(KeyWindowSafeAreaInsets, AreTheEnvironmentsWhileAWindowIsActiveAndZeroOtherwise) {
    UIEnvironment::shared().setSafeAreaInsets(QMargins(0, 47, 0, 34));
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(keyWindowSafeAreaInsets(), QMarginsF());
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(keyWindowSafeAreaInsets(), QMarginsF(0, 47, 0, 34));
    UIEnvironment::shared().reset();
}

} // namespace
} // namespace orvi
