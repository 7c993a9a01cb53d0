#pragma once

#include "Orvi/Services/IdentityKeySource.h"

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

namespace orvi {

// A P-256 ECDSA private key in memory (OpenSSL). Its stored form is the 32-byte big-endian scalar.
class SigningKey {
  public:
    using Bytes = IdentityKeySource::Bytes;

    // A new key whose public point is compact representable: its y is the smaller of y and p - y, so
    // the x coordinate alone names it.
    static std::optional<SigningKey> generate();
    // The key of a stored scalar; none unless it is 32 bytes of a value in [1, n - 1].
    static std::optional<SigningKey> fromScalar(const Bytes& scalar);

    Bytes scalar() const { return scalar_; }
    Bytes publicKeyDER() const;
    // None when OpenSSL fails.
    std::optional<Bytes> sign(const Bytes& message) const;

  private:
    struct Free {
        void operator()(EVP_PKEY* key) const;
    };
    SigningKey(std::unique_ptr<EVP_PKEY, Free> key, Bytes scalar, Bytes publicKey);

    std::unique_ptr<EVP_PKEY, Free> key_;
    Bytes scalar_;
    Bytes publicKeyDER_;
};

} // namespace orvi
