#pragma once

#include "tests/Support/TestEnvironment.h"

#include <string>
#include <sys/types.h>
#include <vector>

using GDBusConnection = struct _GDBusConnection;

namespace orvi::testing {

// A Secret Service of the test's own: a private session bus and gnome-keyring on it, unlocked with a
// throwaway password, in a temporary folder that also holds XDG_DATA_HOME and XDG_RUNTIME_DIR. While
// it lives this process talks only to it, so a developer's own keyring is never touched; both daemons
// are stopped by their PIDs, the folder removed and the variables it set restored when it goes, and
// one process may make one after another.
class TestKeyring {
  public:
    TestKeyring();
    ~TestKeyring();
    TestKeyring(const TestKeyring&) = delete;
    TestKeyring& operator=(const TestKeyring&) = delete;

    // Whether both daemons came up and the Secret Service answers on the bus.
    bool ready() const { return ready_; }
    const std::string& folder() const { return folder_; }
    // Ends the keyring daemon alone, leaving the bus without a Secret Service.
    void stopService();

  private:
    std::string folder_;
    pid_t bus_ = -1;
    pid_t keyring_ = -1;
    bool ready_ = false;
    GDBusConnection* sharedBus_ = nullptr;
    // The variables it points into its folder and at its bus, given back after the daemons stop.
    std::vector<EnvironmentOverride> pointed_;
};

} // namespace orvi::testing
