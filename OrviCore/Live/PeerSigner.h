#pragma once

#include "OrviCore/Concurrency/Task.h"

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace orvi {

// How this device signs its answers to peers' challenges; the app implements it with the device
// identity key. The signature is a DER ECDSA P-256 signature with SHA-256 of exactly the given bytes,
// by the key whose public half the service publishes for this device. It may run on any thread and
// may fail; the caller then sends no answer.
class PeerSigner {
  public:
    struct Failure {
        std::string reason;
        friend bool operator==(const Failure&, const Failure&) = default;
    };

    virtual ~PeerSigner() = default;
    virtual Task<std::expected<std::vector<uint8_t>, Failure>> sign(std::vector<uint8_t> preimage) = 0;
};

} // namespace orvi
