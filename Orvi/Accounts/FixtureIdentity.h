#pragma once

#include <string>

namespace orvi {

// The account and device the fixtures stand for wherever no enrollment is stored.
struct FixtureIdentity {
    static const std::string& userID();
    static const std::string& deviceID();
};

} // namespace orvi
