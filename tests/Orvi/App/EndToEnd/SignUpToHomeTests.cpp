#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/App/EndToEnd/AppLaunch.h"
#include "tests/Support/TestDevServer.h"
#include "tests/Support/TestKeyring.h"

#include <cstdlib>

namespace orvi {
namespace {

using testing::IdentityEmulator;
using testing::Launch;
using testing::TestDevServer;
using testing::TestKeyring;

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
    const ResourceBundle bundle =
        testing::bundleFor(resources, server.server().apiBase(), emulator->settings());
    const std::string email = IdentityEmulator::uniqueEmail("shell");

    {
        Launch first(bundle);
        testing::signUp(first, *emulator, email);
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
