#pragma once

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

#include <memory>
#include <string>

// The standard app as a person meets it on the local backend: the real container over the
// identity emulator, the development server, a Secret Service and files of the test's own.
namespace orvi::testing {

constexpr int patience = 20000;

inline void write(const QString& path, const std::string& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), qint64(text.size()));
}

// The app's resources, with the build's configuration replaced by one for these servers.
inline ResourceBundle bundleFor(const QTemporaryDir& folder, const std::string& apiBase,
                                const IdentitySettings& identity) {
    write(folder.filePath("Info.json"),
          R"({"OrviAppEnvironment":"LOCAL","OrviLocalAPIBaseURL":")" + apiBase + R"("})");
    write(folder.filePath("IdentityService.json"), R"({"apiKey":")" + identity.apiKey + R"(","projectId":")" +
                                                       identity.projectId + R"(","emulatorHost":")" +
                                                       identity.emulatorHost.value_or("") + R"("})");
    return ResourceBundle(QStringList{folder.path()} + ResourceBundle::main().folders());
}

// What the app meets on the local backend, for one test: a Secret Service, XDG folders and a
// development server of its own, and the resources that name the server and the emulator.
struct LocalBackend {
    TestKeyring keyring; // also points XDG_DATA_HOME and XDG_RUNTIME_DIR into its folder
    QTemporaryDir home;
    // Before the server, which reads them.
    EnvironmentOverride configHome{"XDG_CONFIG_HOME", home.filePath("config").toStdString()};
    EnvironmentOverride cacheHome{"XDG_CACHE_HOME", home.filePath("cache").toStdString()};
    TestDevServer server;
    QTemporaryDir resources;
    ResourceBundle bundle;

    explicit LocalBackend(const IdentityEmulator& emulator)
        : server(emulator.settings().emulatorHost),
          bundle(bundleFor(resources, server.server().apiBase(), emulator.settings())) {
        UIEnvironment::shared().setReduceMotion(true);
    }
};

// The controls of a shown app window, found by their identifiers.
struct AppWindow {
    QWidget* window = nullptr;

    QWidget* visible(const char* identifier) const {
        for (QWidget* widget : window->findChildren<QWidget*>(identifier)) {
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

// One launch of the app in this process: its container and its window.
struct Launch : AppWindow {
    std::unique_ptr<AppContainer> container;
    std::unique_ptr<RootView> root;

    explicit Launch(const ResourceBundle& bundle)
        : container(std::make_unique<AppContainer>(LaunchConfiguration::current(), bundle)),
          root(std::make_unique<RootView>(*container)) {
        window = root.get();
        root->resize(390, 844);
        root->show();
    }
};

// Signs up by e-mail through onboarding, verifies the address at the emulator and waits for home.
inline void signUp(const AppWindow& app, const IdentityEmulator& emulator, const std::string& email) {
    ASSERT_TRUE(app.shows("root.onboarding"));
    app.type("onboarding.name", "Ada");
    app.type("onboarding.email", email);
    app.type("onboarding.password", "a-long-password");
    app.press("onboarding.submit");
    ASSERT_TRUE(app.shows("verify.done"));
    ASSERT_TRUE(emulator.openVerificationLink(email));
    app.press("verify.done");
    ASSERT_TRUE(app.shows("root.home"));
}

} // namespace orvi::testing
