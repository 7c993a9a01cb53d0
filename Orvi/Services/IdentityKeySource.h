#pragma once

#include <cstdint>
#include <expected>
#include <variant>
#include <vector>

namespace orvi {

// Why the device identity key could not be had or used.
struct IdentityKeyFailure {
    // The secret store answered with a status other than success (`SecretStatus` numbers).
    struct Keychain {
        int32_t status = 0;
        friend bool operator==(const Keychain&, const Keychain&) = default;
    };
    // The cryptography library failed to make a key or a signature.
    struct Crypto {
        friend bool operator==(Crypto, Crypto) = default;
    };
    using Case = std::variant<Keychain, Crypto>;
    Case value;

    friend bool operator==(const IdentityKeyFailure&, const IdentityKeyFailure&) = default;
};

// The installation's P-256 signing key: registered with the backend at enrollment, and what peers of a
// live session check challenges against.
class IdentityKeySource {
  public:
    using Bytes = std::vector<uint8_t>;
    virtual ~IdentityKeySource() = default;

    // The public key as DER SubjectPublicKeyInfo of the uncompressed point (91 bytes).
    virtual std::expected<Bytes, IdentityKeyFailure> publicKeyDER() = 0;
    // An ECDSA P-256 signature over SHA-256 of `message`, DER-encoded (ECDSA-Sig-Value).
    virtual std::expected<Bytes, IdentityKeyFailure> sign(const Bytes& message) = 0;
};

} // namespace orvi
