#include "tests/Support/TestKeyring.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvi::testing {

namespace {

constexpr auto patience = std::chrono::seconds(10);
constexpr auto pause = std::chrono::milliseconds(10);

// Starts a daemon that ends with this process, however it ends: an orphan would hold the output
// pipe of whoever runs the tests open, so that a crash would look like a hang. Its own output goes
// nowhere, which also keeps its warnings out of the test's.
pid_t spawn(std::vector<std::string> arguments, int input = -1) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    // Only async-signal-safe calls until exec: the test process has other threads.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
        _exit(127);
    }
    const int nowhere = open("/dev/null", O_RDWR);
    if (nowhere < 0 || dup2(input >= 0 ? input : nowhere, STDIN_FILENO) < 0 ||
        dup2(nowhere, STDOUT_FILENO) < 0 || dup2(nowhere, STDERR_FILENO) < 0) {
        _exit(127);
    }
    execvp(argv[0], argv.data());
    _exit(127);
}

void stop(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

template <class Condition> bool waitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(pause);
    }
    return false;
}

// A connection of its own to the bus at `address`, registered with it; null while the bus does not
// take one.
GDBusConnection* openBus(const std::string& address) {
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

bool busAnswers(const std::string& address) {
    GDBusConnection* connection = openBus(address);
    if (connection != nullptr) {
        g_object_unref(connection);
    }
    return connection != nullptr;
}

bool serviceAnswers(const std::string& address) {
    GDBusConnection* connection = openBus(address);
    if (connection == nullptr) {
        return false;
    }
    bool owned = false;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000,
        nullptr, nullptr);
    if (reply != nullptr) {
        gboolean value = FALSE;
        g_variant_get(reply, "(b)", &value);
        owned = value;
        g_variant_unref(reply);
    }
    g_object_unref(connection);
    return owned;
}

} // namespace

TestKeyring::TestKeyring() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvi-keyring-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    folder_ = pattern;
    const std::string runtime = folder_ + "/runtime";
    const std::string data = folder_ + "/data";
    mkdir(runtime.c_str(), 0700);
    mkdir(data.c_str(), 0700);
    const std::string socket = folder_ + "/bus";
    const std::string config = folder_ + "/bus.conf";
    // A bus without service activation: nothing starts behind the test's back.
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << socket
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    bus_ = spawn({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile"});
    const std::string address = "unix:path=" + socket;
    // The daemon binds its socket before it listens on it: in between, the file is there and a
    // connection is refused, so only a connection that the bus takes says that it is up.
    if (bus_ < 0 || !waitFor([&] { return busAnswers(address); })) {
        return;
    }
    pointed_.emplace_back("DBUS_SESSION_BUS_ADDRESS", address);
    pointed_.emplace_back("XDG_RUNTIME_DIR", runtime);
    pointed_.emplace_back("XDG_DATA_HOME", data);
    // GIO's shared connection to the session bus ends the whole process when its bus goes, which
    // this bus does with its keyring: this process's connection is one of its own, opened here
    // and closed before the bus stops, so that the next keyring's bus gets a connection afresh.
    sharedBus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (sharedBus_ == nullptr) {
        return;
    }
    g_dbus_connection_set_exit_on_close(sharedBus_, FALSE);

    // An empty password would make the daemon ask a prompter, which fails without a display. The
    // daemon reads up to the end of its input, so no other process may hold the pipe open.
    int password[2];
    if (pipe2(password, O_CLOEXEC) != 0) {
        return;
    }
    keyring_ =
        spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, password[0]);
    close(password[0]);
    const std::string secret = "orvi-throwaway-keyring";
    const bool written =
        write(password[1], secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
    close(password[1]);
    ready_ = written && keyring_ > 0 && waitFor([&] { return serviceAnswers(address); });
}

void TestKeyring::stopService() {
    stop(keyring_);
}

TestKeyring::~TestKeyring() {
    // The Secret Service proxy that libsecret keeps holds the shared connection: both go first.
    secret_service_disconnect();
    if (sharedBus_ != nullptr) {
        g_dbus_connection_close_sync(sharedBus_, nullptr, nullptr);
        // GIO hands out its shared connection for as long as anything holds it, closed or not: the
        // next keyring must find none. The last holders let go from GLib's main loop (the closed
        // signal, sent from an idle callback) and from the connection's worker thread.
        GWeakRef shared;
        g_weak_ref_init(&shared, sharedBus_);
        g_object_unref(sharedBus_);
        (void)waitFor([&] {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            gpointer alive = g_weak_ref_get(&shared);
            if (alive != nullptr) {
                g_object_unref(alive);
            }
            return alive == nullptr;
        });
        g_weak_ref_clear(&shared);
    }
    stop(keyring_);
    stop(bus_);
    pointed_.clear();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

} // namespace orvi::testing
