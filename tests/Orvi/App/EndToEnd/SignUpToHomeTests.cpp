#include "Orvi/App/AppContainer.h"
#include "Orvi/App/RootView.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Support/IdentityEmulator.h"
#include "tests/Support/TestDevServer.h"
#include "tests/Support/TestKeyring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

// The standard app as a person meets it on the local backend: the real container over the
// identity emulator, the development server, a Secret Service and files of the test's own.
namespace orvi {
namespace {

using testing::IdentityEmulator;
using testing::TestDevServer;
using testing::TestKeyring;

constexpr int patience = 20000;

void write(const QString& path, const std::string& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
}

// The app's resources, with the build's configuration replaced by one for these servers.
ResourceBundle bundleFor(const QTemporaryDir& folder, const std::string& apiBase,
                         const IdentitySettings& identity) {
    write(folder.filePath("Info.json"),
          R"({"OrviAppEnvironment":"LOCAL","OrviLocalAPIBaseURL":")" + apiBase + R"("})");
    write(folder.filePath("IdentityService.json"), R"({"apiKey":")" + identity.apiKey + R"(","projectId":")" +
                                                       identity.projectId + R"(","emulatorHost":")" +
                                                       identity.emulatorHost.value_or("") + R"("})");
    return ResourceBundle(QStringList{folder.path()} + ResourceBundle::main().folders());
}

// One launch of the app in this process: its container and its window.
struct Launch {
    std::unique_ptr<AppContainer> container;
    std::unique_ptr<RootView> root;

    explicit Launch(const ResourceBundle& bundle)
        : container(std::make_unique<AppContainer>(LaunchConfiguration::current(), bundle)),
          root(std::make_unique<RootView>(*container)) {
        root->resize(390, 844);
        root->show();
    }
    QWidget* visible(const char* identifier) const {
        for (QWidget* widget : root->findChildren<QWidget*>(identifier)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }
    bool shows(const char* identifier) const {
        return QTest::qWaitFor([&] { return visible(identifier) != nullptr; }, patience);
    }
    void type(const char* identifier, const std::string& text) const {
        auto* input = qobject_cast<QLineEdit*>(visible(identifier));
        ASSERT_NE(input, nullptr) << identifier;
        input->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromStdString(text));
        QApplication::sendEvent(input, &commit);
    }
    void press(const char* identifier) const {
        auto* button = qobject_cast<QAbstractButton*>(visible(identifier));
        ASSERT_NE(button, nullptr) << identifier;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
};

TEST(SignUpToHome, ASignUpByEmailVerifiedAtTheEmulatorEnrolsIntoHomeAndStaysEnrolledAfterARestart) {
    const auto emulator = IdentityEmulator::running();
    ASSERT_TRUE(emulator) << "the identity emulator fixture did not run";
    TestKeyring keyring; // also points XDG_DATA_HOME and XDG_RUNTIME_DIR into its folder
    ASSERT_TRUE(keyring.ready());
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8().constData(), 1);
    setenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8().constData(), 1);
    UIEnvironment::shared().setReduceMotion(true);
    TestDevServer server(emulator->settings().emulatorHost);
    QTemporaryDir resources;
    const ResourceBundle bundle = bundleFor(resources, server.server().apiBase(), emulator->settings());
    const std::string email = IdentityEmulator::uniqueEmail("shell");

    {
        Launch first(bundle);
        ASSERT_TRUE(first.shows("root.onboarding"));
        first.type("onboarding.name", "Ada");
        first.type("onboarding.email", email);
        first.type("onboarding.password", "a-long-password");
        first.press("onboarding.submit");
        ASSERT_TRUE(first.shows("verify.done"));
        ASSERT_TRUE(emulator->openVerificationLink(email));
        first.press("verify.done");
        ASSERT_TRUE(first.shows("root.home"));
        const SessionStore::Snapshot snapshot = first.container->session()->snapshot();
        ASSERT_TRUE(snapshot.enrollment);
        EXPECT_EQ(first.container->currentAccountID(), snapshot.enrollment->userID);
        EXPECT_EQ(snapshot.installationID, snapshot.enrollment->deviceID);
    }

    Launch again(bundle);
    EXPECT_TRUE(again.shows("root.home"));
    UIEnvironment::shared().reset();
}

} // namespace
} // namespace orvi
