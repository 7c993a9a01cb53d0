#include "Orvi/DesignSystem/CentredPicture.h"
#include "Orvi/DesignSystem/FocusRing.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIconButton.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <optional>

namespace orvi {
namespace {

// A window of phone width holding one control, shown so that it lays out and takes input.
struct Window {
    QWidget root;
    explicit Window(QWidget* control, int width = 342) {
        control->setParent(&root);
        root.resize(width, 200);
        control->setGeometry(0, 0, width, control->sizeHint().height());
        root.show();
    }
};

TEST(CentredPicture, FitsInsideOrCoversTheRoomAndSitsOnItsCentre) {
    const QRectF room(10, 20, 100, 100);
    struct Case {
        QSizeF picture;
        Qt::AspectRatioMode mode;
        QRectF placed;
    };
    for (const auto& [picture, mode, placed] : {
             Case{{200, 100}, Qt::KeepAspectRatio, {10, 45, 100, 50}},
             Case{{200, 100}, Qt::KeepAspectRatioByExpanding, {-40, 20, 200, 100}},
             Case{{30, 60}, Qt::KeepAspectRatio, {35, 20, 50, 100}},
             Case{{30, 60}, Qt::KeepAspectRatioByExpanding, {10, -30, 100, 200}},
         }) {
        EXPECT_EQ(centredPicture(picture, room, mode), placed) << picture.width() << "x" << picture.height();
    }
}

TEST(CentredPicture, AFittedPictureKeepsInsideItsRoomWithItsCornersCut) {
    QImage red(200, 100, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        paintFittedPicture(painter, red, QRectF(0, 0, 100, 100), 6);
    }
    EXPECT_EQ(canvas.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(50, 20).alpha(), 0) << "above the fitted band";
    EXPECT_EQ(canvas.pixelColor(0, 25).alpha(), 0) << "a rounded corner";
    EXPECT_EQ(canvas.pixelColor(6, 25), QColor(Qt::red)) << "the top edge beside the corner";
}

TEST(OrviPrimaryButton, RunsItsActionWhenTappedAndNotWhileLoading) {
    desktop::install(); // Return reaches buttons as the app's keys do
    int taps = 0;
    auto* button = new OrviPrimaryButton("onboarding_continue", false, std::nullopt, [&] { ++taps; });
    button->setObjectName("onboarding.continue");
    Window window(button);
    auto* found = window.root.findChild<OrviPrimaryButton*>("onboarding.continue");
    ASSERT_EQ(found, button);
    QTest::mouseClick(found, Qt::LeftButton, {}, found->rect().center());
    EXPECT_EQ(taps, 1);

    button->setLoading(true);
    EXPECT_TRUE(button->showsSpinner());
    QTest::mouseClick(found, Qt::LeftButton, {}, found->rect().center());
    QTest::keyClick(found, Qt::Key_Space);
    QTest::keyClick(found, Qt::Key_Return);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button->look().fillOpacity, 0.7);
    EXPECT_EQ(button->look().foregroundOpacity, 0.7);
}

TEST(OrviPrimaryButton, ASurroundingDisabledViewDimsTheFillToThirtyPercent) {
    int taps = 0;
    auto* button = new OrviPrimaryButton("onboarding_continue", false, std::nullopt, [&] { ++taps; });
    Window window(button);
    EXPECT_EQ(button->look().fillOpacity, 1);
    window.root.setEnabled(false);
    EXPECT_EQ(button->look().fillOpacity, 0.3);
    EXPECT_EQ(button->look().foregroundOpacity, 0.7);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(taps, 0);
}

TEST(OrviPrimaryButton, IsACapsuleAtItsMinimumHeightUnlessGivenARadius) {
    auto* capsule = new OrviPrimaryButton("t", false, std::nullopt, {});
    auto* squarer = new OrviPrimaryButton("t", false, 16, {});
    EXPECT_EQ(capsule->sizeHint().height(), 56);
    EXPECT_EQ(capsule->cornerRadius(), 28);
    EXPECT_EQ(squarer->cornerRadius(), 16);
    Window a(capsule), b(squarer);
    // A tap in the corner outside the rounded shape misses.
    int taps = 0;
    QObject::connect(capsule, &QAbstractButton::clicked, [&] { ++taps; });
    QTest::mouseClick(capsule, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(taps, 0);
}

TEST(OrviDestructiveButton, IsWhiteOnTheErrorCapsuleAndDimsWhenDisabled) {
    int taps = 0;
    auto* button = new OrviDestructiveButton("common_delete", [&] { ++taps; });
    Window window(button);
    EXPECT_EQ(button->cornerRadius(), 28);
    EXPECT_EQ(button->sizeHint().height(), 56);
    EXPECT_EQ(button->look().fill, OrviColour::error);
    EXPECT_EQ(button->look().foreground, 0xFFFFFFFFu);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(taps, 1);
    window.root.setEnabled(false);
    EXPECT_EQ(button->look().fillOpacity, 0.4);
    EXPECT_EQ(button->look().foregroundOpacity, 0.4);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(taps, 1);
}

TEST(OrviPrimaryButton, HalfOpacityWhilePressed) {
    auto* button = new OrviPrimaryButton("t", false, std::nullopt, {});
    Window window(button);
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(button->pressOpacity(), 0.75);
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(button->pressOpacity(), 1);
}

TEST(OrviSecondaryButton, ShowsItsImageWhenIdleAndTheSpinnerWhileLoading) {
    QPixmap image(40, 40);
    image.fill(Qt::white);
    auto* button = new OrviSecondaryButton("t", false, image, 16, {});
    Window window(button);
    EXPECT_TRUE(button->showsImage());
    EXPECT_EQ(button->look().foregroundOpacity, 1);
    button->setLoading(true);
    EXPECT_FALSE(button->showsImage());
    EXPECT_TRUE(button->showsSpinner());
    EXPECT_EQ(button->look().foregroundOpacity, 0.5);
    EXPECT_EQ(button->look().fillOpacity, 0.6);
    EXPECT_EQ(button->look().border, OrviColour::outline);
}

TEST(OrviButton, ALongTitleStaysOnOneLineAndShrinksNoMoreThanToSixtyPercent) {
    auto* button = new OrviPrimaryButton(
        "A very long title that would never fit into this narrow button at all", false, std::nullopt, {});
    Window window(button, 160);
    EXPECT_EQ(button->titleScale(), 0.6);
    auto* roomy = new OrviPrimaryButton("Go", false, std::nullopt, {});
    Window other(roomy, 300);
    EXPECT_EQ(roomy->titleScale(), 1);
}

TEST(OrviButton, ANewTitleIsWhatAssistiveTechnologiesRead) {
    auto* button = new OrviSecondaryButton("invite_copy_code", false, {}, 16, {});
    Window window(button);
    EXPECT_EQ(button->accessibleName(), localized("invite_copy_code"));
    button->setText(localized("common_copied"));
    EXPECT_EQ(button->accessibleName(), localized("common_copied"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
              localized("common_copied"));
}

TEST(OrviTextAction, InADisabledContainerItsTitleDropsToFortyPercent) {
    auto* action = new OrviTextAction("t", {});
    Window window(action);
    EXPECT_EQ(action->sizeHint().height(), 48);
    EXPECT_EQ(action->look().foregroundOpacity, 1);
    window.root.setEnabled(false);
    EXPECT_EQ(action->look().foregroundOpacity, 0.4);
}

TEST(OrviDestructiveTextAction, PaintsItsTitleInTheErrorColourAtTheSizeItIsGiven) {
    auto* row =
        new OrviDestructiveTextAction("settings_sign_out", {}, {.minimumHeight = 44, .horizontalPadding = 8});
    auto* full = new OrviDestructiveTextAction("settings_sign_out", {});
    Window rowWindow(row, row->sizeHint().width());
    Window fullWindow(full);
    EXPECT_EQ(row->sizeHint().height(), 44);
    EXPECT_EQ(full->sizeHint().height(), 48);
    EXPECT_EQ(full->sizeHint().width() - row->sizeHint().width(), 8) << "4 points less at either side";

    const QImage painted = row->grab().toImage();
    bool red = false;
    for (int y = 0; y < painted.height() && !red; ++y) {
        for (int x = 0; x < painted.width() && !red; ++x) {
            red = painted.pixel(x, y) == OrviColour::error;
        }
    }
    EXPECT_TRUE(red) << "the title is drawn in the error colour";
    rowWindow.root.setEnabled(false);
    EXPECT_EQ(row->look().foregroundOpacity, 0.4);
}

// The title's advance in a style at the size the view tree of `widget` shows, rounded up.
int titleAdvance(const QString& title, OrviTextStyle style, const QWidget& widget) {
    return static_cast<int>(
        std::ceil(QFontMetricsF(applied(style, shownContentSize(&widget)).font).horizontalAdvance(title)));
}

TEST(OrviPillButton, HugsItsTitleAsACapsuleAndDimsAsItsStyleSays) {
    struct Case {
        OrviPillButton::Style style;
        int minimumHeight;
        std::optional<uint32_t> fill;
        uint32_t foreground;
        std::optional<uint32_t> border;
        std::optional<uint32_t> disabledBorder;
        uint32_t disabledForeground;
        double disabledOpacity;
    };
    const uint32_t dimmed = colorFromTheme(OrviColour::dimmedAdaptive).rgba();
    const Case cases[] = {
        {OrviPillButton::Style::outlined, 36, std::nullopt, OrviColour::accent, OrviColour::accent,
         OrviColour::outline, dimmed, 1},
        {OrviPillButton::Style::filled, 44, OrviColour::accent, OrviColour::onAccent, std::nullopt,
         std::nullopt, OrviColour::onAccent, 0.4},
        {OrviPillButton::Style::surface, 44, OrviColour::surface, OrviColour::text, std::nullopt,
         std::nullopt, OrviColour::text, 0.4},
    };
    for (const Case& each : cases) {
        int taps = 0;
        auto* pill = new OrviPillButton("group_allow_rejoin", each.style,
                                        {.minimumHeight = each.minimumHeight}, [&] { ++taps; });
        Window window(pill);
        pill->resize(pill->sizeHint());
        const int style = static_cast<int>(each.style);
        EXPECT_EQ(pill->sizeHint(), QSize(titleAdvance(pill->text(), OrviTextStyle::labelLarge, *pill) + 36,
                                          each.minimumHeight))
            << style;
        EXPECT_EQ(pill->cornerRadius(), each.minimumHeight / 2.0) << style;
        EXPECT_EQ(pill->look().fill, each.fill) << style;
        EXPECT_EQ(pill->look().foreground, each.foreground) << style;
        EXPECT_EQ(pill->look().border, each.border) << style;
        QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(taps, 0) << "a corner outside the capsule misses, " << style;
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        EXPECT_EQ(taps, 1) << style;

        window.root.setEnabled(false);
        EXPECT_EQ(pill->look().border, each.disabledBorder) << style;
        EXPECT_EQ(pill->look().foreground, each.disabledForeground) << style;
        EXPECT_EQ(pill->look().foregroundOpacity, each.disabledOpacity) << style;
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->rect().center());
        EXPECT_EQ(taps, 1) << "inert while disabled, " << style;
    }
}

TEST(OrviOutlinedButton, OutlinesItsTitleAndLeadsWithATwentyPointImage) {
    QPixmap image(40, 40);
    image.fill(Qt::white);
    auto* bare = new OrviOutlinedButton("common_share", {}, 16, {});
    auto* leading = new OrviOutlinedButton("common_share", image, 16, {});
    Window a(bare), b(leading);
    EXPECT_EQ(bare->look().fill, std::nullopt);
    EXPECT_EQ(bare->look().border, OrviColour::outline);
    EXPECT_EQ(bare->look().foreground, OrviColour::text);
    EXPECT_EQ(bare->sizeHint().height(), 56);
    EXPECT_EQ(bare->cornerRadius(), 16);
    EXPECT_FALSE(bare->showsImage());
    EXPECT_TRUE(leading->showsImage());
    EXPECT_EQ(leading->sizeHint().width() - bare->sizeHint().width(), 28)
        << "20 points and 8 beside the title";
    a.root.setEnabled(false);
    EXPECT_EQ(bare->look().foregroundOpacity, 0.5);
}

TEST(OrviButton, ItsTitleTakesTheSizeItsViewTreeShowsAndNeverLessThanItsLine) {
    UIEnvironment::shared().setContentSizeCategory(ContentSizeCategory::accessibilityLarge);
    auto* capped = new OrviTextAction(
        "comments_retry", OrviColour::error, std::nullopt,
        {.minimumHeight = 0, .horizontalPadding = 0, .style = OrviTextStyle::labelSmall}, {});
    auto* free = new OrviTextAction(
        "comments_retry", OrviColour::error, std::nullopt,
        {.minimumHeight = 0, .horizontalPadding = 0, .style = OrviTextStyle::labelSmall}, {});
    Window a(capped), b(free);
    setDynamicTypeCap(&a.root, ContentSizeCategory::large);
    const QFont cappedFont = applied(OrviTextStyle::labelSmall, ContentSizeCategory::large).font;
    EXPECT_EQ(capped->sizeHint(), QSize(titleAdvance(capped->text(), OrviTextStyle::labelSmall, *capped),
                                        static_cast<int>(std::ceil(QFontMetricsF(cappedFont).height()))))
        << "no shorter than the title's line, at the size of the cap";
    EXPECT_GT(free->sizeHint().width(), capped->sizeHint().width()) << "uncapped, the title grows";
    UIEnvironment::shared().reset();
}

TEST(OrviTextField, TheErrorWinsOverTheHelpAndBordersFollowFocus) {
    auto* field = new OrviTextField("onboarding_email", OrviIcon::mail, "onboarding.email");
    Window window(field);
    EXPECT_EQ(field->borderWidth(), 1);
    EXPECT_EQ(field->borderColour(), OrviColour::outline);
    field->setFocused(true);
    EXPECT_EQ(field->borderWidth(), 2);
    EXPECT_EQ(field->borderColour(), OrviColour::accent);
    field->setFocused(false);
    field->setHelper(QString("We never share it."));
    EXPECT_EQ(field->message(), "We never share it.");
    field->setError(QString("That address looks wrong."));
    EXPECT_EQ(field->message(), "That address looks wrong.");
    EXPECT_EQ(field->borderColour(), OrviColour::error);
    EXPECT_EQ(field->borderWidth(), 2);
}

TEST(OrviTextField, TypingReachesTheCallerThroughTheIdentifiedInput) {
    auto* field = new OrviTextField("onboarding_email", std::nullopt, "onboarding.email");
    Window window(field);
    QString seen;
    QObject::connect(field, &OrviTextField::textEdited, [&](const QString& text) { seen = text; });
    auto* input = window.root.findChild<QLineEdit*>("onboarding.email");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->accessibleName(), localized("onboarding_email"));
    QTest::keyClicks(input, "me@x");
    EXPECT_EQ(seen, "me@x");
    EXPECT_EQ(field->text(), "me@x");
}

TEST(OrviTextField, APasswordFieldTogglesVisibilityThroughTheCaller) {
    auto* field = new OrviTextField("onboarding_password", OrviIcon::lock, "onboarding.password");
    Window window(field);
    bool visible = false;
    auto secure = [&] {
        field->setSecure(
            OrviTextField::SecureEntry{visible, [&] {
                                           visible = !visible;
                                           field->setSecure(OrviTextField::SecureEntry{visible, {}});
                                       }});
    };
    secure();
    auto* toggle = window.root.findChild<QToolButton*>("onboarding.password.visibility");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(field->input()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(toggle->accessibleName(), "Show password");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(visible);
    EXPECT_EQ(field->input()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(toggle->accessibleName(), "Hide password");
}

TEST(SheetGrabber, IsASmallCapsuleThatLetsTouchesThrough) {
    SheetGrabber grabber;
    EXPECT_EQ(grabber.size(), QSize(24, 14));
    EXPECT_TRUE(grabber.testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A round button filled with the accent, as home's add button is.
class AccentDisc : public QAbstractButton {
  public:
    explicit AccentDisc(QWidget* parent) : QAbstractButton(parent) { setFixedSize(56, 56); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(OrviColour::accent));
        painter.drawEllipse(rect());
    }
};

TEST(FocusRing, TheKeyboardsFocusWearsTheAccentRingInItsControlsShapeUntilTheMouseIsUsed) {
    focusRing::install();
    QWidget root;
    root.resize(342, 200);
    auto* button = new OrviPrimaryButton(
        "onboarding_continue", false, std::nullopt, [] {}, &root);
    button->setGeometry(0, 0, 342, 56);
    auto* icon = new OrviIconButton(
        OrviIcon::arrowLeft, 44, Qt::white, [] {}, &root);
    icon->move(0, 100);
    root.show();
    QApplication::setActiveWindow(&root);
    const auto accentAt = [](QWidget* widget, QPoint point) {
        const QColor seen = widget->grab().toImage().pixelColor(point);
        const QColor accent = colorFromARGB(OrviColour::accent);
        return std::abs(seen.red() - accent.red()) + std::abs(seen.green() - accent.green()) +
                   std::abs(seen.blue() - accent.blue()) <
               24;
    };

    // The ring's mode is the application's: a key another test pressed may have left it on.
    QTest::mouseClick(&root, Qt::LeftButton, {}, QPoint(300, 150));
    button->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(focusRing::shown(), nullptr) << "no ring before the keyboard is used";
    QTest::keyClick(button, Qt::Key_Shift);
    ASSERT_TRUE(focusRing::shown());
    EXPECT_EQ(focusRing::shown()->parentWidget(), button);
    EXPECT_TRUE(accentAt(button, QPoint(171, 1))) << "along the capsule's top";
    EXPECT_FALSE(accentAt(button, QPoint(2, 2))) << "outside the capsule's corner";

    icon->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focusRing::shown());
    EXPECT_EQ(focusRing::shown()->parentWidget(), icon);
    EXPECT_TRUE(accentAt(icon, QPoint(22, 1))) << "a round control's ring is a circle";
    EXPECT_FALSE(accentAt(icon, QPoint(2, 2)));

    auto* disc = new AccentDisc(&root);
    disc->move(100, 100);
    disc->show();
    disc->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focusRing::shown());
    EXPECT_EQ(focusRing::shown()->parentWidget(), disc);
    EXPECT_TRUE(accentAt(disc, QPoint(28, 1)));
    EXPECT_FALSE(accentAt(disc, QPoint(28, 3))) << "a dark line inside the ring parts it from an accent face";

    QTest::mousePress(icon, Qt::LeftButton);
    EXPECT_EQ(focusRing::shown(), nullptr);
    QTest::mouseRelease(icon, Qt::LeftButton);
    QApplication::setActiveWindow(nullptr);
}

} // namespace
} // namespace orvi
