#include "OrviPlatform/NetworkPath/NetworkPathMonitor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace orvi {
namespace {

using Type = NetworkPath::InterfaceType;

TEST(NetworkPathMonitor, TypesComeFromTheInterfacesFolder) {
    QTemporaryDir sysfs;
    const std::filesystem::path root = sysfs.path().toStdString();
    const auto make = [&](const std::string& name, const std::string& file, const std::string& content) {
        std::filesystem::create_directories(root / name);
        if (!file.empty()) {
            std::ofstream(root / name / file) << content;
        }
    };
    make("wlan0", "type", "1\n");
    std::filesystem::create_directories(root / "wlan0" / "wireless");
    make("wwan0", "type", "65534\n");
    make("usb0", "uevent", "INTERFACE=usb0\nDEVTYPE=wwan\n");
    make("eth0", "type", "1\n");
    make("tun0", "type", "65534\n");
    const std::vector<std::pair<std::string, Type>> cases = {
        {"wlan0", Type::wifi},         {"wwan0", Type::cellular}, {"usb0", Type::cellular},
        {"eth0", Type::wiredEthernet}, {"tun0", Type::other},     {"gone0", Type::other}};
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(NetworkPathMonitor::typeOf(root / name), type) << name;
    }
}

// What the monitor reported, for a waiting reader.
struct Reports {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<NetworkPath> paths;

    bool waitFor(const std::function<bool(const NetworkPath&)>& wanted) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10),
                                [&] { return !paths.empty() && wanted(paths.back()); });
    }
};

bool shell(const char* command) {
    return std::system(command) == 0;
}

constexpr int cannotUnshare = 77;

// Runs in a child process of its own: a private network namespace with a veth pair, whose link
// and address changes the monitor must report. Exit code 0 is success, 77 no namespace, others
// the step that failed.
int followVethInPrivateNamespace() {
    const bool root = geteuid() == 0;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNET | (root ? 0 : CLONE_NEWUSER)) != 0) {
        return cannotUnshare;
    }
    if (!root) {
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (!shell("ip link add v0 type veth peer name v1")) {
        return cannotUnshare;
    }
    Reports reports;
    NetworkPathMonitor monitor;
    if (!monitor.start([&](const NetworkPath& path) {
            const std::lock_guard guard(reports.lock);
            reports.paths.push_back(path);
            reports.changed.notify_all();
        })) {
        return 2;
    }
    if (!reports.waitFor([](const NetworkPath& path) { return !path.satisfied; })) {
        return 3;
    }
    if (!shell("ip addr add 10.77.0.1/24 dev v0 && ip link set v1 up && ip link set v0 up")) {
        return 4;
    }
    if (!reports.waitFor([](const NetworkPath& path) {
            return path.satisfied && path.interfaces.size() == 1 && path.interfaces[0].name == "v0";
        })) {
        return 5;
    }
    if (!shell("ip link set v0 down")) {
        return 6;
    }
    if (!reports.waitFor([](const NetworkPath& path) { return !path.satisfied; })) {
        return 7;
    }
    monitor.cancel();
    return 0;
}

TEST(NetworkPathMonitor, ReportsLinksAndAddressesOfAPrivateNamespace) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(followVethInPrivateNamespace());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == cannotUnshare) {
        GTEST_SKIP() << "this machine refuses a private network namespace (unshare or ip link failed), "
                        "so the real monitor cannot be watched here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed (see the test's exit codes)";
}

} // namespace
} // namespace orvi
