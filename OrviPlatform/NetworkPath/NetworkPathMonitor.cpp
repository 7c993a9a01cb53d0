#include "OrviPlatform/NetworkPath/NetworkPathMonitor.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace orvi {

const char* caseName(NetworkPath::InterfaceType type) {
    switch (type) {
    case NetworkPath::InterfaceType::wifi:
        return "wifi";
    case NetworkPath::InterfaceType::cellular:
        return "cellular";
    case NetworkPath::InterfaceType::wiredEthernet:
        return "wiredEthernet";
    case NetworkPath::InterfaceType::other:
        break;
    }
    return "other";
}

namespace {

std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

bool fileHolds(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return content.find(text) != std::string::npos;
}

// An address that can reach beyond the link: IPv4, or IPv6 outside the link-local block.
bool routable(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        return true;
    }
    if (address->sa_family != AF_INET6) {
        return false;
    }
    const auto& bytes = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr.s6_addr;
    return !(bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80);
}

} // namespace

NetworkPathMonitor::NetworkPathMonitor(std::filesystem::path sysfs) : sysfs_(std::move(sysfs)) {}

NetworkPathMonitor::~NetworkPathMonitor() {
    cancel();
}

NetworkPath::InterfaceType NetworkPathMonitor::typeOf(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::exists(folder / "wireless", error) ||
        std::filesystem::exists(folder / "phy80211", error)) {
        return NetworkPath::InterfaceType::wifi;
    }
    if (fileHolds(folder / "uevent", "DEVTYPE=wwan") || folder.filename().string().starts_with("wwan")) {
        return NetworkPath::InterfaceType::cellular;
    }
    if (firstLine(folder / "type") == std::to_string(ARPHRD_ETHER)) {
        return NetworkPath::InterfaceType::wiredEthernet;
    }
    return NetworkPath::InterfaceType::other;
}

NetworkPath NetworkPathMonitor::current() const {
    NetworkPath path;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return path;
    }
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if (!entry->ifa_addr || !(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK) ||
            !routable(entry->ifa_addr)) {
            continue;
        }
        const std::string name = entry->ifa_name;
        const bool listed =
            std::ranges::any_of(path.interfaces, [&](const auto& known) { return known.name == name; });
        if (!listed) {
            path.interfaces.push_back({typeOf(sysfs_ / name), name});
        }
    }
    freeifaddrs(list);
    path.satisfied = !path.interfaces.empty();
    return path;
}

bool NetworkPathMonitor::start(Handler handler) {
    if (thread_.joinable()) {
        return true;
    }
    netlink_ = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (netlink_ < 0) {
        return false;
    }
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    wake_ = eventfd(0, EFD_CLOEXEC);
    if (bind(netlink_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 || wake_ < 0) {
        cancel();
        return false;
    }
    thread_ = std::thread([this, handler = std::move(handler)] { run(handler); });
    return true;
}

void NetworkPathMonitor::cancel() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
        thread_.join();
    }
    for (int* descriptor : {&netlink_, &wake_}) {
        if (*descriptor >= 0) {
            close(*descriptor);
            *descriptor = -1;
        }
    }
}

void NetworkPathMonitor::run(Handler handler) {
    handler(current());
    std::array<pollfd, 2> watched{pollfd{netlink_, POLLIN, 0}, pollfd{wake_, POLLIN, 0}};
    std::array<char, 16384> buffer{};
    while (true) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            continue;
        }
        if (watched[1].revents) {
            return;
        }
        // One report for a burst of messages: the path is read again once they are drained.
        while (recv(netlink_, buffer.data(), buffer.size(), 0) > 0) {
        }
        handler(current());
    }
}

} // namespace orvi
