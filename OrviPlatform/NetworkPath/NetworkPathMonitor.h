#pragma once

#include "OrviPlatform/NetworkPath/NetworkPathSource.h"

#include <filesystem>
#include <thread>

namespace orvi {

// Watches the kernel's routing messages (links and addresses coming and going) and reports the
// network path on a thread of its own: once at the start, then after every change the kernel
// announces, one report at a time. Usable interfaces are up, running, not loopback and hold an
// address; their type comes from the interface's folder in sysfs. Stopping waits for the thread.
class NetworkPathMonitor : public NetworkPathSource {
  public:
    // `sysfs` is the folder of the network interfaces, "/sys/class/net" on a real system.
    explicit NetworkPathMonitor(std::filesystem::path sysfs = "/sys/class/net");
    ~NetworkPathMonitor() override;
    NetworkPathMonitor(const NetworkPathMonitor&) = delete;
    NetworkPathMonitor& operator=(const NetworkPathMonitor&) = delete;

    // False when the kernel's messages cannot be followed; no report then comes.
    bool start(Handler handler) override;
    void cancel() override;

    // The path as the system lists it now.
    NetworkPath current() const;
    // The type of an interface from its sysfs folder: wireless → wifi, "wwan" device type →
    // cellular, Ethernet hardware → wired Ethernet, anything else other.
    static NetworkPath::InterfaceType typeOf(const std::filesystem::path& interfaceFolder);

  private:
    void run(Handler handler);

    std::filesystem::path sysfs_;
    int netlink_ = -1;
    int wake_ = -1; // an eventfd that ends the thread
    std::thread thread_;
};

} // namespace orvi
