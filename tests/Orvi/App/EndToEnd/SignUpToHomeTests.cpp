#include "OrviPlatform/UI/UIEnvironment.h"
#include "tests/Orvi/App/EndToEnd/AppLaunch.h"

#include <filesystem>

namespace orvi {
namespace {

using testing::IdentityEmulator;
using testing::Launch;

namespace fs = std::filesystem;

// Every file and folder under the person's data, settings and cache folders that others could
// read, enter or change. The keyring's own files belong to the Secret Service, not to the app.
std::vector<std::string> openToOthers() {
    std::vector<std::string> open;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const fs::path root = std::getenv(variable);
        std::error_code error;
        for (fs::recursive_directory_iterator each(root, error), end; !error && each != end;
             each.increment(error)) {
            if (each->path().filename() == "keyrings") {
                each.disable_recursion_pending();
                continue;
            }
            const auto mode = each->symlink_status(error).permissions();
            if ((mode & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none) {
                open.push_back(fs::relative(each->path(), root).string());
            }
        }
    }
    return open;
}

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
    EXPECT_EQ(openToOthers(), std::vector<std::string>{}) << "everything the run left is the person's alone";
    UIEnvironment::shared().reset();
}

} // namespace
} // namespace orvi
