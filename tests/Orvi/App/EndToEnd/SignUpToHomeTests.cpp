#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/App/EndToEnd/AppLaunch.h"

namespace orvi {
namespace {

using testing::IdentityEmulator;
using testing::Launch;

TEST(SignUpToHome, ASignUpByEmailVerifiedAtTheEmulatorEnrolsIntoHomeAndStaysEnrolledAfterARestart) {
    const auto emulator = IdentityEmulator::running();
    ASSERT_TRUE(emulator) << "the identity emulator fixture did not run";
    testing::LocalBackend backend(*emulator);
    ASSERT_TRUE(backend.keyring.ready());
    const ResourceBundle& bundle = backend.bundle;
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
