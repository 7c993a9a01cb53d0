#include "Orvi/Accounts/SignOut.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviTextField.h"
#include "Orvi/Settings/ActiveLinksSection.h"
#include "Orvi/Settings/SettingsScreen.h"
#include "Orvi/Store/SettingsFile.h"
#include "OrviPlatform/PhotoPicker/PhotoPicker.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Overlays.h"
#include "tests/Orvi/Admin/FakeAdminSource.h"
#include "tests/Orvi/Invites/ScreenTesting.h"
#include "tests/Orvi/Settings/FakeSettingsWork.h"
#include "tests/Orvi/Settings/FakeSignOut.h"

#include <QAccessible>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>

using namespace orvi;
using namespace orvi::testing;

namespace {

class FakePicker : public PhotoPicker {
  public:
    int picks = 0;
    QCoro::Task<PhotoPick> pick() override {
        ++picks;
        co_return PhotoPick{PhotoPick::Outcome::loaded, QByteArray("picture")};
    }
};

class SettingsScreenTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeProfileWork> work = std::make_shared<FakeProfileWork>();
    std::shared_ptr<FakeLinksWork> links = std::make_shared<FakeLinksWork>();
    std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
    FakeSignOut signOut;
    std::shared_ptr<SettingsFile> defaults =
        std::make_shared<SettingsFile>(signOut.folder.path().toStdString() + "/settings.json");
    std::vector<QUrl> opened;
    std::unique_ptr<SettingsScreen> screen;
    int deletions = 0;
    std::expected<void, AccountFailure> deletion;

    SettingsScreen::Inputs everything() {
        return {.back = [] {},
                .signOut = signOut.signOut,
                .deleteAccount = [this]() -> QCoro::Task<std::expected<void, AccountFailure>> {
                    ++deletions;
                    co_return std::expected<void, AccountFailure>(deletion);
                },
                .usage = nullptr,
                .profile = SettingsModel::make(work),
                .links = ActiveLinksModel::make(links),
                .preferences = Preferences(defaults),
                .picker = picker,
                .terms = QUrl("https://orvi.test/terms"),
                .privacy = QUrl("https://orvi.test/privacy"),
                .openURL = [this](const QUrl& url) { opened.push_back(url); }};
    }
    void open(SettingsScreen::Inputs inputs, int width = 390) {
        screen = std::make_unique<SettingsScreen>(std::move(inputs));
        screen->resize(width, 844);
        screen->show();
        settle();
    }
    // The section titles in the order they stand.
    QStringList headings() {
        QStringList titles;
        for (auto* text : screen->column()->findChildren<QLabel*>()) {
            if (text->isVisibleTo(screen.get()) && accessibility::isHeader(text)) {
                titles << text->text();
            }
        }
        return titles;
    }
    QLineEdit* nameInput() { return shown<QLineEdit>(*screen, "settings.name-field"); }
    // The alert on screen; a dismissed one is gone from view at once, from memory later.
    Alert* alert() {
        for (auto* shownAlert : screen->findChildren<Alert*>()) {
            if (shownAlert->isVisible()) {
                return shownAlert;
            }
        }
        return nullptr;
    }
};

TEST_F(SettingsScreenTest, SectionsStandInOrderAndMissingServicesLeaveTheirsOut) {
    open(everything());
    EXPECT_EQ(headings(),
              (QStringList{"Profile", "Active invitations", "Devices", "Drawing", "Language", "Account"}));
    open({.back = [] {}, .openURL = [](const QUrl&) {}});
    EXPECT_EQ(headings(), (QStringList{"Drawing", "Language", "Account"}));
    EXPECT_TRUE(shown(*screen, "settings.app-info"));
    EXPECT_FALSE(shown(*screen, "settings.delete-account"));
    EXPECT_TRUE(shown(*screen, "settings.terms"));
    EXPECT_FALSE(shown(*screen, "settings.live-diagnostic")) << "offered only with a way to open it";
}

TEST_F(SettingsScreenTest, TheLiveDiagnosticEntryShowsOnlyWithAWayToOpenIt) {
    int opened = 0;
    auto inputs = everything();
    inputs.openLiveDiagnostic = [&opened] { ++opened; };
    open(std::move(inputs));
    press(*screen, "settings.live-diagnostic");
    EXPECT_EQ(opened, 1);
}

TEST_F(SettingsScreenTest, TheStaffSectionShowsOnlyOnceTheWholeLoadSaysThePersonIsStaff) {
    auto admin = std::make_shared<FakeAdminSource>();
    int opens = 0;
    auto inputs = everything();
    inputs.admin = admin;
    inputs.openAdmin = [&opens] { ++opens; };
    const auto devices = work->gated("devices");
    open(std::move(inputs));
    EXPECT_EQ(admin->count("role"), 1) << "asked beside the other loads";
    EXPECT_FALSE(shown(*screen, "settings.admin")) << "only after the whole load";
    devices->open();
    settle();
    EXPECT_EQ(screen->adminRole(), AdminRole::owner);
    EXPECT_EQ(headings().mid(0, 2), (QStringList{"Profile", "Staff"}));
    press(*screen, "settings.admin");
    EXPECT_EQ(opens, 1);

    for (const auto& answer :
         {std::expected<std::optional<AdminRole>, APIError>(std::unexpected(APIError::offline())),
          std::expected<std::optional<AdminRole>, APIError>(std::nullopt)}) {
        admin->role = answer;
        inputs = everything();
        inputs.admin = admin;
        open(std::move(inputs));
        EXPECT_FALSE(screen->adminRole());
        EXPECT_FALSE(shown(*screen, "settings.admin"));
    }
}

TEST_F(SettingsScreenTest, TheLicencesOpenFromTheAppInformationWhichGoesFirst) {
    open(everything());
    press(*screen, "settings.app-info");
    EXPECT_TRUE(screen->appInfo());
    ASSERT_TRUE(shown(*screen, "app-info"));
    press(*screen, "app-info.licences");
    EXPECT_FALSE(screen->appInfo());
    EXPECT_TRUE(screen->licences());
    EXPECT_FALSE(shown(*screen, "app-info"));
    EXPECT_TRUE(shown(*screen, "route.licences"));
    press(*screen, "licences.back");
    EXPECT_FALSE(screen->licences());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(*screen, "route.licences"); }, 5000)) << "it slides away";
    EXPECT_FALSE(shown(*screen, "app-info")) << "back to the settings without the popup";
    press(*screen, "settings.app-info");
    press(*screen, "app-info.close");
    EXPECT_FALSE(screen->appInfo());
    EXPECT_FALSE(shown(*screen, "app-info"));
}

TEST_F(SettingsScreenTest, TheColumnStopsAtSixHundredPointsAndTheSwitchDefaultsToOn) {
    open(everything(), 1000);
    EXPECT_EQ(screen->column()->width(), SettingsScreen::columnWidth);
    EXPECT_NEAR(screen->column()->mapTo(screen.get(), QPoint()).x(), (1000 - 600) / 2, 10);
    open(everything(), 390);
    EXPECT_EQ(screen->column()->width(), screen->findChild<QScrollArea*>()->viewport()->width());
    auto* closing = shown<QAbstractButton>(*screen, "settings.closing-assistance");
    ASSERT_TRUE(closing);
    EXPECT_TRUE(closing->isChecked());
    press(*screen, "settings.closing-assistance");
    EXPECT_FALSE(Preferences(defaults).boolean(SettingsScreen::closingAssistanceKey, true));
}

TEST_F(SettingsScreenTest, TheErrorLineShowsTheModelsFailureAndRetries) {
    work->devices = noteFailed(DomainError::offline());
    open(everything());
    EXPECT_EQ(textOf(*screen, "settings.error"), "You're offline. Connect and try again.");
    EXPECT_EQ(textOf(*screen, "settings.devices"), "");
    EXPECT_TRUE(shown(*screen, "settings.sign-out")) << "no row for this computer: the text action";
    work->devices = std::vector<DeviceSummary>{{"this", "Laptop", 1, true}};
    press(*screen, "settings.retry");
    EXPECT_FALSE(shown(*screen, "settings.error"));
    EXPECT_TRUE(shown(*screen, "settings.device.current"));
}

TEST_F(SettingsScreenTest, TheEditorsFormsFollowTheModel) {
    const auto profile = work->gated("profile");
    open(everything());
    EXPECT_FALSE(shown(*screen, "settings.edit-name")) << "the placeholder while loading";
    profile->open();
    settle();
    EXPECT_EQ(textOf(*screen, "settings.name"), "Ada");
    EXPECT_EQ(textOf(*screen, "settings.change-picture"), "Add picture");
    EXPECT_TRUE(shown(*screen, "settings.picture"));
    press(*screen, "settings.edit-name");
    ASSERT_TRUE(nameInput());
    EXPECT_EQ(nameInput()->text(), "Ada");
    QTest::keyClicks(nameInput(), QString("x").repeated(78));
    EXPECT_EQ(screen->findChild<OrviTextField*>()->message(), "Use at most 80 characters.");
    EXPECT_FALSE(shown<QAbstractButton>(*screen, "settings.name-save")->isEnabled());
    press(*screen, "settings.name-cancel");
    EXPECT_FALSE(shown(*screen, "settings.name-field"));
    EXPECT_EQ(textOf(*screen, "settings.name"), "Ada");
}

TEST_F(SettingsScreenTest, ThePictureButtonPicksWithoutAPictureAndOffersTheMenuWithOne) {
    open(everything());
    press(*screen, "settings.change-picture");
    EXPECT_EQ(picker->picks, 1);
    EXPECT_FALSE(alert());
    settle();
    EXPECT_TRUE(screen->findChild<FullScreenCover*>()) << "the staged photo is framed";
    screen->findChild<FullScreenCover*>()->deleteLater();
    work->fetched = someProfile("Ada", "media-1");
    open(everything());
    EXPECT_EQ(textOf(*screen, "settings.change-picture"), "Change picture");
    press(*screen, "settings.change-picture");
    ASSERT_TRUE(alert());
    EXPECT_EQ(picker->picks, 1);
    press(*screen, "settings.remove-picture");
    EXPECT_EQ(work->count("remove"), 1);
    press(*screen, "settings.picture");
    EXPECT_EQ(picker->picks, 2) << "the picture itself never opens the menu";
}

// The accessible element under `root`, at any depth, with that role and name.
QAccessibleInterface* element(QAccessibleInterface* root, QAccessible::Role role, const QString& name) {
    if (!root) {
        return nullptr;
    }
    if (root->role() == role && root->text(QAccessible::Name) == name) {
        return root;
    }
    for (int index = 0; index < root->childCount(); ++index) {
        if (QAccessibleInterface* found = element(root->child(index), role, name)) {
            return found;
        }
    }
    return nullptr;
}

TEST_F(SettingsScreenTest, TheFramingIsANamedDialogWithItsTitleAndACancelThatEndsIt) {
    SettingsScreen::Inputs inputs = everything();
    const SettingsModel& profile = *inputs.profile;
    open(std::move(inputs));
    press(*screen, "settings.change-picture");
    settle();
    ASSERT_TRUE(shown(*screen, "photo-framing"));
    // Readers find it from the screen, by its title, which the bar also shows.
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(screen.get());
    EXPECT_TRUE(element(root, QAccessible::Dialog, localized("crop_title")));
    EXPECT_EQ(textOf(*screen, "photo-framing.title"), localized("crop_title"));
    // Its Cancel says what it does here: it ends the framing, as Back does, and chooses nothing.
    EXPECT_EQ(shown(*screen, "photo-framing.cancel")->accessibleName(), localized("common_cancel"));
    EXPECT_TRUE(element(root, QAccessible::Button, localized("common_cancel")));
    press(*screen, "photo-framing.cancel");
    settle();
    EXPECT_EQ(work->discarded, std::vector<std::string>{"staged"});
    EXPECT_FALSE(profile.cropping());
}

TEST_F(SettingsScreenTest, SignOutWarnsOfUnsentDrawingsAndShowsItsProgress) {
    work->devices = std::vector<DeviceSummary>{{"this", "Laptop", 1, true}, {"other", "", 2, false}};
    signOut.parts->unsent = true;
    open(everything());
    EXPECT_EQ(textOf(*screen, "settings.device"), "");
    press(*screen, "settings.sign-out");
    ASSERT_TRUE(alert());
    EXPECT_TRUE(screen->unsentWork());
    const auto wipe = signOut.parts->gated("clear");
    press(*screen, "settings.sign-out-confirm");
    EXPECT_TRUE(signOut.signOut->running());
    EXPECT_TRUE(shown(*screen, "settings.signing-out"));
    EXPECT_FALSE(shown<QAbstractButton>(*screen, "settings.delete-account")->isEnabled())
        << "a deletion now would return at once";
    screen->askSignOut();
    settle();
    EXPECT_FALSE(alert()) << "no second alert while it runs";
    wipe->open();
    settle();
    EXPECT_TRUE(shown(*screen, "settings.sign-out"));
}

TEST_F(SettingsScreenTest, DeletionShowsItsFailureTextAndACancellationShowsNothing) {
    const struct {
        const char* name;
        std::expected<void, AccountFailure> outcome;
        QString shown;
    } cases[] = {
        {"503", std::unexpected(AccountFailure(APIError::service(503))), "account_error_server"},
        {"offline", std::unexpected(AccountFailure(APIError::offline())), "account_error_offline"},
        {"404", std::unexpected(AccountFailure(APIError::service(404))), "account_error_generic"},
        {"cancelled", std::unexpected(AccountFailure(CancellationError{})), ""},
    };
    for (const auto& c : cases) {
        deletion = c.outcome;
        open(everything());
        press(*screen, "settings.delete-account");
        press(*screen, "settings.delete-confirm");
        settle();
        EXPECT_FALSE(screen->deleting()) << c.name;
        const QString text = textOf(*screen, "settings.delete-account.error");
        EXPECT_EQ(text, c.shown.isEmpty() ? QString() : localized(c.shown)) << c.name;
        EXPECT_TRUE(shown(*screen, "settings.delete-account")) << c.name;
    }
    EXPECT_EQ(deletions, 4);
}

TEST_F(SettingsScreenTest, LinkCardsOpenOneQRAtATimeAndCopyTheURL) {
    links->answers = {
        std::vector<InvitationSummary>{someLink("a", RelationshipType::partner),
                                       someLink("b", RelationshipType::friend_, true, "not a url")}};
    open(everything());
    EXPECT_TRUE(shown(*screen, "links.row.partner"));
    auto* friendCard = shown(*screen, "links.row.friend");
    ASSERT_TRUE(friendCard);
    EXPECT_FALSE(shown(*friendCard, "links.qr")) << "an unparsable link shows its header alone";
    EXPECT_TRUE(shown(*friendCard, "links.more"));
    press(*screen, "links.qr");
    EXPECT_EQ(textOf(*screen, "links.qr"), "Hide QR");
    press(*screen, "links.copy");
    EXPECT_EQ(textOf(*screen, "links.copy"), "Copied");
    EXPECT_EQ(QApplication::clipboard()->mimeData()->urls(), QList<QUrl>{QUrl("https://orvi.test/invite/t")});
    // Revoking from the menu closes the QR at once and the card goes once the server answered.
    links->answers = {std::vector<InvitationSummary>{}};
    links->fetches = 0;
    screen->findChild<ActiveLinksSection*>()->askRevoke("a");
    press(*screen, "links.revoke-confirm");
    settle();
    EXPECT_FALSE(shown(*screen, "links.row.partner"));
    EXPECT_EQ(textOf(*screen, "links.empty"), "You have no active invitation links.");
}

} // namespace
