#include "Orvi/Accounts/Identity/IdentityServiceClient.h"
#include "Orvi/Accounts/Identity/StoredIdentityUser.h"
#include "Orvi/Domain/Route.h"
#include "Orvi/Store/FileStore.h"
#include "Orvi/Store/SettingsFile.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Secrets/SecretStore.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "OrviPlatform/Widgets/AppGroup.h"
#include "tests/Orvi/App/EndToEnd/AppLaunch.h"

#include <QLabel>
#include <sqlite3.h>

#include <filesystem>
#include <optional>

namespace orvi {
namespace {

using testing::IdentityEmulator;
using testing::Launch;

// The number of rows `sql` counts in the database file at `path`, its one parameter bound to
// `bound` when given; -1 when it cannot be read.
int64_t countIn(const std::filesystem::path& path, const std::string& sql,
                const std::optional<std::string>& bound = std::nullopt) {
    sqlite3* db = nullptr;
    int64_t count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            (!bound || sqlite3_bind_text(statement, 1, bound->c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK) &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// The local tables that still hold rows.
std::vector<std::string> tablesWithRows(const std::filesystem::path& path) {
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
                           -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            if (countIn(path, "SELECT count(*) FROM \"" + name + "\"") != 0) {
                names.push_back(name);
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return names;
}

QString deletionError(const Launch& app) {
    auto* error = qobject_cast<QLabel*>(app.visible("settings.delete-account.error"));
    return error ? error->text() : QString();
}

TEST(AccountDeletion, ADeletionEndsInOnboardingAndLeavesNothingOfTheAccountHereOrOnTheServer) {
    const auto emulator = IdentityEmulator::running();
    ASSERT_TRUE(emulator) << "the identity emulator fixture did not run";
    testing::LocalBackend backend(*emulator);
    ASSERT_TRUE(backend.keyring.ready());
    const ResourceBundle& bundle = backend.bundle;
    testing::TestDevServer& server = backend.server;
    const std::string email = IdentityEmulator::uniqueEmail("deletion");

    Launch app(bundle);
    testing::signUp(app, *emulator, email);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    IdentityServiceClient identity(emulator->settings());
    const auto signsIn = [&] {
        return QCoro::waitFor(identity.call("accounts:signInWithPassword", {{"email", email},
                                                                            {"password", "a-long-password"},
                                                                            {"returnSecureToken", true}}))
            .has_value();
    };
    ASSERT_TRUE(signsIn());
    const EntityID<UserKind> userId =
        EntityID<UserKind>(app.container->session()->snapshot().enrollment->userID);
    const auto serverDatabase = server.dataFolder() / "orvi-devserver.sqlite";
    const std::string knowsUser = "SELECT count(*) FROM users WHERE user_id = ?";
    ASSERT_EQ(countIn(serverDatabase, knowsUser, userId), 1);
    ASSERT_TRUE(
        SecretStore(StoredIdentityUser::tokenService, StoredIdentityUser::tokenAccount).read().value());

    app.container->coordinator().open(Route::Settings{});
    ASSERT_TRUE(app.shows("route.settings"));
    const auto askAndConfirm = [&] {
        app.press("settings.delete-account");
        ASSERT_TRUE(app.shows("settings.delete-confirm"));
        app.press("settings.delete-confirm");
    };
    // Each refusal of the server, and a connection closed unanswered, shows its text and keeps the
    // account, here and there. Qt sends a request again on a fresh connection when the first closed
    // unanswered, so the dropping rule counts more than the tries.
    const struct {
        const char* fault;
        const char* text;
    } refusals[] = {
        {R"({"method":"DELETE","path":"/api/v1/me","action":"STATUS","status":503,"count":1})",
         "account_error_server"},
        {R"({"method":"DELETE","path":"/api/v1/me","action":"DROP","count":10})", "account_error_offline"},
        {R"({"method":"DELETE","path":"/api/v1/me","action":"STATUS","status":404,"count":1})",
         "account_error_generic"},
    };
    for (const auto& refusal : refusals) {
        server.addFault(refusal.fault);
        askAndConfirm();
        const QString expected = localized(refusal.text);
        EXPECT_TRUE(QTest::qWaitFor([&] { return deletionError(app) == expected; }, testing::patience))
            << refusal.fault << ": " << deletionError(app).toStdString();
        EXPECT_EQ(countIn(serverDatabase, knowsUser, userId), 1);
        EXPECT_TRUE(signsIn()) << "a refused deletion keeps the sign-in";
        EXPECT_TRUE(app.visible("route.settings"));
        EXPECT_TRUE(app.container->session()->snapshot().enrollment) << "the session stays";
        ASSERT_EQ(server.control("DELETE", "faults").status, 204);
    }

    askAndConfirm();
    ASSERT_TRUE(app.shows("root.onboarding"));
    EXPECT_EQ(countIn(serverDatabase, knowsUser, userId), 0) << "the server no longer knows the account";
    EXPECT_FALSE(signsIn()) << "the sign-in went with the account";
    const FileStore files = FileStore::standard();
    EXPECT_EQ(tablesWithRows(files.durableRoot() / "Store" / "Orvi.sqlite"), std::vector<std::string>{});
    for (const FileStore::Area area : FileStore::areas) {
        const auto folder = files.directory(area);
        if (area == FileStore::Area::account || !std::filesystem::exists(folder)) {
            continue;
        }
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << FileStore::folderName(area);
    }
    if (std::filesystem::exists(files.directory(FileStore::Area::account))) {
        EXPECT_FALSE(files.exists(StoredIdentityUser::fileName, FileStore::Area::account));
        // The installation's own session file may stay; nothing in it names the account.
        for (const auto& left :
             std::filesystem::recursive_directory_iterator(files.directory(FileStore::Area::account))) {
            if (!left.is_regular_file()) {
                continue;
            }
            QFile file(QString::fromStdString(left.path().string()));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(userId))) << left.path();
            EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(email))) << left.path();
        }
    }
    EXPECT_EQ(SecretStore(StoredIdentityUser::tokenService, StoredIdentityUser::tokenAccount).read().value(),
              std::nullopt);
    if (const auto widget = AppGroup::widgetFolder(); widget && std::filesystem::exists(*widget)) {
        EXPECT_TRUE(std::filesystem::is_empty(*widget)) << "no widget file is left";
    }
    QFile preferences(QString::fromStdString(SettingsFile::standard()->file().string()));
    if (preferences.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(preferences.readAll().contains("\"orvi.")) << "no preference of the app is left";
    }
    UIEnvironment::shared().reset();
}

} // namespace
} // namespace orvi
