#pragma once

#include <string>

namespace orvi {

// This installation's enrollment with the backend: who signed in at the identity provider, and the
// backend's identifiers of that user and of this device.
struct Enrollment {
    std::string providerUID;
    std::string userID;
    std::string deviceID;

    friend bool operator==(const Enrollment&, const Enrollment&) = default;
};

} // namespace orvi
