#pragma once

#include <string>
#include <vector>

namespace orvi {

// The device's way to the network at one moment: whether any interface can carry traffic, and the
// usable interfaces in the order the system lists them.
struct NetworkPath {
    enum class InterfaceType { wifi, cellular, wiredEthernet, other };
    struct Interface {
        InterfaceType type = InterfaceType::other;
        std::string name;
        friend bool operator==(const Interface&, const Interface&) = default;
    };

    bool satisfied = false;
    std::vector<Interface> interfaces;

    friend bool operator==(const NetworkPath&, const NetworkPath&) = default;
};

// "wifi", "cellular", "wiredEthernet", "other".
const char* caseName(NetworkPath::InterfaceType type);

} // namespace orvi
