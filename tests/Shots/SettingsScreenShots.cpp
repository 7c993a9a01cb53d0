// The settings screen over fake services (the profile editor, the framing, the devices and the
// invitation links in each of their states), its language menu, the app information card, the
// licences of the built app and the staff console over a scripted source, each in a 390 × 844
// window, saved into the build folder (screenshots/) for a person to look at.
#include "Orvi/Admin/AdminScreen.h"
#include "Orvi/DesignSystem/OrviMenu.h"
#include "Orvi/Settings/ActiveLinksSection.h"
#include "Orvi/Settings/LanguageSection.h"
#include "Orvi/Settings/LicencesScreen.h"
#include "Orvi/Settings/SettingsScreen.h"
#include "OrviPlatform/PhotoPicker/PhotoPicker.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/Admin/FakeAdminSource.h"
#include "tests/Orvi/Invites/ScreenTesting.h"
#include "tests/Orvi/Settings/FakeSettingsWork.h"
#include "tests/Orvi/Settings/FakeSignOut.h"
#include "tests/Support/ScenePhoto.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orvi::testing {
namespace {

constexpr QSize phone(390, 844);

void save(const QImage& shot, const QString& name) {
    ASSERT_FALSE(shot.isNull());
    const QString out = QStringLiteral(ORVI_SCREENSHOTS_DIR);
    QDir().mkpath(out);
    EXPECT_TRUE(shot.save(out + "/" + name + ".png"));
}

void shoot(QWidget& shown, const QString& name) {
    QTest::qWait(300);
    save(shown.grab().toImage(), name);
}

struct Settings {
    std::shared_ptr<FakeProfileWork> work = std::make_shared<FakeProfileWork>();
    std::shared_ptr<FakeLinksWork> links = std::make_shared<FakeLinksWork>();
    std::shared_ptr<FakeAdminSource> admin = std::make_shared<FakeAdminSource>();
    FakeSignOut signOut;
    std::shared_ptr<SettingsFile> defaults =
        std::make_shared<SettingsFile>(signOut.folder.path().toStdString() + "/settings.json");
    std::shared_ptr<PhotoPicker> picker;
    std::expected<void, AccountFailure> deletion;

    Settings() {
        work->devices = std::vector<DeviceSummary>{{"device-1", "Linux Box", 1'700'000'000'000, true},
                                                   {"device-2", "Ada's phone", 1'690'000'000'000, false}};
        links->answers = {
            std::vector<InvitationSummary>{someLink("l1"), someLink("l2", RelationshipType::partner)}};
    }
    // Lets go of what a picture left waiting, so that the screen, whose going waits for it, can go.
    void release() {
        work->openAll();
        links->openAll();
        admin->openAll();
        signOut.parts->openAll();
        settle();
    }
    // The settings over every fake, shown and loaded; `act` then does what the picture shows.
    void picture(const QString& name, const std::function<void(SettingsScreen&)>& act = {});
    SettingsScreen::Inputs everything() {
        return {.back = [] {},
                .signOut = signOut.signOut,
                .deleteAccount = [this]() -> QCoro::Task<std::expected<void, AccountFailure>> {
                    co_return std::expected<void, AccountFailure>(deletion);
                },
                .usage = nullptr,
                .profile = SettingsModel::make(work),
                .links = ActiveLinksModel::make(links),
                .admin = admin,
                .openAdmin = [] {},
                .preferences = Preferences(defaults),
                .picker = picker,
                .terms = QUrl("https://orvi.test/terms"),
                .privacy = QUrl("https://orvi.test/privacy"),
                .openURL = [](const QUrl&) {}};
    }
};

// The settings over `inputs`, shown and loaded; `act` then does what the picture shows. Once the
// picture is taken, `release` lets go of what the screen waits for.
void settingsPicture(const QString& name, SettingsScreen::Inputs inputs,
                     const std::function<void(SettingsScreen&)>& act = {},
                     const std::function<void()>& release = {}) {
    SettingsScreen screen(std::move(inputs));
    screen.resize(phone);
    screen.show();
    settle();
    if (act) {
        act(screen);
        settle();
    }
    shoot(screen, "settings-" + name);
    if (release) {
        release();
    }
}

void Settings::picture(const QString& name, const std::function<void(SettingsScreen&)>& act) {
    settingsPicture(name, everything(), act, [this] { release(); });
}

TEST(SettingsScreenShots, TheSettingsInEachState) {
    UIEnvironment::shared().setReduceMotion(true);
    {
        Settings settings;
        settings.picture("complete");
    }
    {
        Settings settings;
        settings.work->gated("profile");
        settings.links->gated("fetch1");
        settings.picture("loading");
    }
    {
        Settings settings;
        settings.work->cached = someProfile();
        settings.work->fetched = std::unexpected(NoteFailure(DomainError::offline()));
        settings.links->answers = {std::unexpected(NoteFailure(DomainError::offline()))};
        settings.picture("offline");
    }
    settingsPicture("no-services", {.back = [] {}});
    {
        Settings settings;
        settings.deletion = std::unexpected(AccountFailure(APIError::offline()));
        settings.picture("deletion-failed", [](SettingsScreen& screen) {
            screen.askDelete();
            settle();
            press(screen, "settings.delete-confirm");
            auto* scroll = screen.findChild<QScrollArea*>();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        });
    }
    {
        Settings settings;
        settings.picture("delete-alert", [](SettingsScreen& screen) { screen.askDelete(); });
    }
    {
        Settings settings;
        settings.signOut.parts->unsent = true;
        settings.picture("sign-out-unsent-alert", [](SettingsScreen& screen) { screen.askSignOut(); });
    }
    {
        Settings settings;
        settings.picture("app-info", [](SettingsScreen& screen) { screen.showAppInfo(); });
    }
    {
        // A menu is a window of its own: it is drawn over the screen where it opened.
        Settings settings;
        SettingsScreen screen(settings.everything());
        screen.resize(phone);
        screen.show();
        settle();
        auto* section = shown<LanguageSection>(screen, "settings.language");
        ASSERT_NE(section, nullptr);
        section->ensurePolished();
        screen.findChild<QScrollArea*>()->ensureWidgetVisible(section);
        settle();
        OrviMenu* menu = section->menu();
        menu->popup(section->mapToGlobal(QPoint(0, section->height())));
        QTest::qWait(300);
        QImage shot = screen.grab().toImage();
        QPainter painter(&shot);
        painter.drawImage(screen.mapFromGlobal(menu->pos()), menu->grab().toImage());
        painter.end();
        menu->close();
        save(shot, "settings-language-menu");
    }
    UIEnvironment::shared().reset();
}

// A photo the picker hands over at once.
class PickedPhoto : public PhotoPicker {
  public:
    QCoro::Task<PhotoPick> pick() override {
        co_return PhotoPick{PhotoPick::Outcome::loaded, QByteArray("photo")};
    }
};

// Scrolls the settings so that `section` stands near the top, its header above it.
void scrollTo(SettingsScreen& screen, QWidget* section) {
    ASSERT_NE(section, nullptr);
    auto* scroll = screen.findChild<QScrollArea*>();
    scroll->verticalScrollBar()->setValue(section->mapTo(scroll->widget(), QPoint(0, 0)).y() - 72);
}

QWidget* devicesOf(SettingsScreen& screen) {
    return screen.findChild<QWidget*>("settings.devices");
}

QWidget* linksOf(SettingsScreen& screen) {
    return screen.findChild<ActiveLinksSection*>();
}

TEST(SettingsScreenShots, TheProfileEditorInEachState) {
    UIEnvironment::shared().setReduceMotion(true);
    {
        Settings settings;
        settings.work->gated("profile");
        settings.picture("editor-placeholder");
    }
    {
        Settings settings;
        settings.work->fetched = std::unexpected(NoteFailure(DomainError::offline()));
        settings.picture("editor-failed");
    }
    {
        Settings settings;
        settings.picture("editor-81-graphemes", [](SettingsScreen& screen) {
            press(screen, "settings.edit-name");
            auto* field = shown<QLineEdit>(screen, "settings.name-field");
            ASSERT_NE(field, nullptr);
            field->selectAll();
            QTest::keyClicks(
                field, "Augusta Ada King, Countess of Lovelace, who wrote the first program for an engine");
        });
    }
    {
        Settings settings;
        settings.work->gated("rename");
        settings.picture("editor-saving", [](SettingsScreen& screen) {
            press(screen, "settings.edit-name");
            QTest::keyClicks(shown<QLineEdit>(screen, "settings.name-field"), " Lovelace");
            press(screen, "settings.name-save");
        });
    }
    {
        UIEnvironment::shared().setContentSizeCategory(ContentSizeCategory::accessibilityMedium);
        Settings settings;
        settings.picture("editor-stacked");
        UIEnvironment::shared().setContentSizeCategory(ContentSizeCategory::large);
    }
    {
        // A save that fails keeps the framing open with its error over the photo.
        QTemporaryDir folder;
        const QString file = folder.filePath("photo.jpg");
        const QImage photo = scenePhoto(QSize(1200, 900));
        ASSERT_TRUE(photo.save(file, "JPEG", 90));
        Settings settings;
        settings.picker = std::make_shared<PickedPhoto>();
        settings.work->staged =
            AvatarFraming{CanvasPhoto{"staged", 1200, 900, false}, std::filesystem::path(file.toStdString())};
        settings.work->uploaded = std::unexpected(NoteFailure(DomainError::offline()));
        settings.picture("framing-error", [](SettingsScreen& screen) {
            screen.choosePicture();
            settle();
            QTest::qWait(300);
            press(screen, "photo-framing.use");
        });
    }
    UIEnvironment::shared().reset();
}

TEST(SettingsScreenShots, TheDevicesInEachState) {
    UIEnvironment::shared().setReduceMotion(true);
    {
        Settings settings;
        settings.work->gated("devices");
        settings.picture("devices-loading",
                         [](SettingsScreen& screen) { scrollTo(screen, devicesOf(screen)); });
    }
    {
        Settings settings;
        settings.work->devices = std::unexpected(NoteFailure(DomainError::offline()));
        settings.picture("devices-failed",
                         [](SettingsScreen& screen) { scrollTo(screen, devicesOf(screen)); });
    }
    {
        Settings settings;
        settings.work->devices =
            std::vector<DeviceSummary>{{"device-1", "Linux Box", 1'700'000'000'000, true},
                                       {"device-2", "Ada's phone", 1'690'000'000'000, false},
                                       {"device-3", "", 1'695'000'000'000, false}};
        settings.picture("devices-three",
                         [](SettingsScreen& screen) { scrollTo(screen, devicesOf(screen)); });
    }
    {
        Settings settings;
        settings.signOut.parts->gated("clear");
        settings.picture("devices-signing-out", [](SettingsScreen& screen) {
            screen.askSignOut();
            settle();
            press(screen, "settings.sign-out-confirm");
            scrollTo(screen, devicesOf(screen));
        });
    }
    UIEnvironment::shared().reset();
}

TEST(SettingsScreenShots, TheInvitationLinksInEachState) {
    UIEnvironment::shared().setReduceMotion(true);
    const auto atLinks = [](SettingsScreen& screen) { scrollTo(screen, linksOf(screen)); };
    {
        Settings settings;
        settings.links->gated("fetch1");
        settings.picture("links-loading", atLinks);
    }
    {
        Settings settings;
        settings.links->answers = {std::vector<InvitationSummary>{}};
        settings.picture("links-none", atLinks);
    }
    {
        Settings settings;
        settings.links->answers = {std::unexpected(NoteFailure(DomainError::offline()))};
        settings.picture("links-error", atLinks);
    }
    {
        Settings settings;
        settings.picture("links-both-kinds", atLinks);
    }
    {
        Settings settings;
        settings.links->answers = {std::vector<InvitationSummary>{someLink("l2", RelationshipType::partner)}};
        settings.picture("links-qr-open", [&](SettingsScreen& screen) {
            press(screen, "links.qr");
            atLinks(screen);
        });
    }
    {
        Settings settings;
        settings.picture("links-copied", [&](SettingsScreen& screen) {
            press(screen, "links.copy");
            atLinks(screen);
        });
    }
    UIEnvironment::shared().reset();
}

TEST(SettingsScreenShots, TheLicencesOfTheBuiltApp) {
    LicencesScreen screen(ResourceBundle::main(), [] {});
    screen.resize(phone);
    screen.show();
    settle();
    ASSERT_FALSE(screen.entries().empty());
    shoot(screen, "licences-list");
    screen.openLicence(screen.entries().back());
    shoot(screen, "licences-detail");
}

TEST(SettingsScreenShots, TheStaffConsoleInEachState) {
    const AdminPerson ada = adminPerson("01", "Ada Lovelace", AdminRole::owner);
    const AdminPerson grace = adminPerson("02", "Grace Hopper", AdminRole::admin);
    const AdminPerson linus = adminPerson("03", "Linus");
    const AdminPerson kai = {EntityID<UserKind>("00000000-0000-4000-8000-000000000004"), "Kai", std::nullopt,
                             std::nullopt};
    const AdminPage everyone{{ada, grace, linus, kai}, "next"};
    const AdminSummary summary{AdminRole::owner, 1284,
                               api::UsageTotalsDTO{.days = 30,
                                                   .sharingUsers = 412,
                                                   .sharingDevices = 530,
                                                   .android = 201,
                                                   .ios = 329,
                                                   .counters = {{"sessions", 18'204},
                                                                {"app_seconds", 2'764'800},
                                                                {"notes_posted", 9'311},
                                                                {"strokes", 1'204'377}}}};
    const struct {
        const char* name;
        std::function<void(FakeAdminSource&)> prepare;
        std::function<void(AdminScreen&)> act;
    } cases[] = {
        {"before-load", [](FakeAdminSource& source) { source.gated("summary"); }, {}},
        {"cards", {}, {}},
        {"failed",
         [](FakeAdminSource& source) {
             source.pages[{"", ""}] = std::unexpected(APIError::offline());
         },
         {}},
        {"nobody",
         [](FakeAdminSource& source) {
             source.pages[{"", ""}] = AdminPage{};
         },
         {}},
        {"make-admin", {}, [&](AdminScreen& screen) { screen.model().askRole(linus); }},
        {"remove-admin", {}, [&](AdminScreen& screen) { screen.model().askRole(grace); }},
        {"working", [](FakeAdminSource& source) { source.gated("setRole"); },
         [&](AdminScreen& screen) {
             screen.model().askRole(linus);
             settle();
             press(screen, "admin.confirm");
         }},
    };
    for (const auto& c : cases) {
        auto source = std::make_shared<FakeAdminSource>();
        source->summaryAnswer = summary;
        source->pages[{"", ""}] = everyone;
        if (c.prepare) {
            c.prepare(*source);
        }
        AdminScreen screen(AdminModel::make(source), [] {});
        screen.resize(phone);
        screen.show();
        settle();
        if (c.act) {
            c.act(screen);
            settle();
        }
        shoot(screen, QString("admin-") + c.name);
        source->openAll();
        settle();
    }
}

} // namespace
} // namespace orvi::testing
