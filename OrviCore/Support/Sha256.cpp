#include "OrviCore/Support/Sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace orvi::Sha256 {

Digest digest(std::span<const uint8_t> bytes) {
    Digest result{};
    unsigned int length = 0;
    // Fails only when OpenSSL cannot run at all, which no caller could recover from.
    if (EVP_Digest(bytes.data(), bytes.size(), result.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != result.size()) {
        throw std::runtime_error("SHA-256 is unavailable");
    }
    return result;
}

} // namespace orvi::Sha256
