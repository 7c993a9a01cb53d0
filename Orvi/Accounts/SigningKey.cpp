#include "Orvi/Accounts/SigningKey.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/x509.h>

namespace orvi {

namespace {

constexpr size_t scalarSize = 32;

template <class T, void (*release)(T*)> struct Deleter {
    void operator()(T* value) const { release(value); }
};
using Number = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_clear_free>>;
using Group = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP, EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Deleter<EC_POINT, EC_POINT_free>>;
using Context = std::unique_ptr<BN_CTX, Deleter<BN_CTX, BN_CTX_free>>;
using Parameters = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using Builder = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;

const EC_GROUP* curve() {
    static const Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    return group.get();
}

// The uncompressed public point d·G, and whether its y is the larger of y and p - y.
struct PublicPoint {
    SigningKey::Bytes octets;
    bool largeY = false;
};

std::optional<PublicPoint> publicPoint(const BIGNUM* d) {
    Context context(BN_CTX_new());
    Point point(EC_POINT_new(curve()));
    Number x(BN_new()), y(BN_new()), p(BN_new()), flipped(BN_new());
    if (!context || !point || !x || !y || !p || !flipped ||
        EC_POINT_mul(curve(), point.get(), d, nullptr, nullptr, context.get()) != 1 ||
        EC_POINT_get_affine_coordinates(curve(), point.get(), x.get(), y.get(), context.get()) != 1 ||
        EC_GROUP_get_curve(curve(), p.get(), nullptr, nullptr, context.get()) != 1 ||
        BN_sub(flipped.get(), p.get(), y.get()) != 1) {
        return std::nullopt;
    }
    PublicPoint result;
    result.largeY = BN_cmp(y.get(), flipped.get()) > 0;
    result.octets.resize(65);
    if (EC_POINT_point2oct(curve(), point.get(), POINT_CONVERSION_UNCOMPRESSED, result.octets.data(),
                           result.octets.size(), context.get()) != result.octets.size()) {
        return std::nullopt;
    }
    return result;
}

} // namespace

void SigningKey::Free::operator()(EVP_PKEY* key) const {
    EVP_PKEY_free(key);
}

SigningKey::SigningKey(std::unique_ptr<EVP_PKEY, Free> key, Bytes scalar, Bytes publicKey)
    : key_(std::move(key)), scalar_(std::move(scalar)), publicKeyDER_(std::move(publicKey)) {}

std::optional<SigningKey> SigningKey::fromScalar(const Bytes& scalar) {
    if (scalar.size() != scalarSize) {
        return std::nullopt;
    }
    Number d(BN_bin2bn(scalar.data(), static_cast<int>(scalar.size()), nullptr));
    if (!d || BN_is_zero(d.get()) || BN_cmp(d.get(), EC_GROUP_get0_order(curve())) >= 0) {
        return std::nullopt;
    }
    std::optional<PublicPoint> point = publicPoint(d.get());
    if (!point) {
        return std::nullopt;
    }
    Builder builder(OSSL_PARAM_BLD_new());
    if (!builder ||
        OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, SN_X9_62_prime256v1, 0) !=
            1 ||
        OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, d.get()) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point->octets.data(),
                                         point->octets.size()) != 1) {
        return std::nullopt;
    }
    Parameters parameters(OSSL_PARAM_BLD_to_param(builder.get()));
    KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY* raw = nullptr;
    if (!parameters || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &raw, EVP_PKEY_KEYPAIR, parameters.get()) != 1) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_PKEY, Free> key(raw);
    const int length = i2d_PUBKEY(key.get(), nullptr);
    if (length <= 0) {
        return std::nullopt;
    }
    Bytes der(static_cast<size_t>(length));
    unsigned char* out = der.data();
    if (i2d_PUBKEY(key.get(), &out) != length) {
        return std::nullopt;
    }
    return SigningKey(std::move(key), scalar, std::move(der));
}

std::optional<SigningKey> SigningKey::generate() {
    const BIGNUM* n = EC_GROUP_get0_order(curve());
    Number d(BN_new());
    if (!d || BN_priv_rand_range(d.get(), n) != 1) {
        return std::nullopt;
    }
    if (BN_is_zero(d.get()) && BN_one(d.get()) != 1) {
        return std::nullopt;
    }
    std::optional<PublicPoint> point = publicPoint(d.get());
    if (!point) {
        return std::nullopt;
    }
    // (n - d)·G is the same point with y mirrored to p - y.
    if (point->largeY && BN_sub(d.get(), n, d.get()) != 1) {
        return std::nullopt;
    }
    Bytes scalar(scalarSize);
    if (BN_bn2binpad(d.get(), scalar.data(), static_cast<int>(scalar.size())) !=
        static_cast<int>(scalarSize)) {
        return std::nullopt;
    }
    return fromScalar(scalar);
}

SigningKey::Bytes SigningKey::publicKeyDER() const {
    return publicKeyDER_;
}

std::optional<SigningKey::Bytes> SigningKey::sign(const Bytes& message) const {
    DigestContext context(EVP_MD_CTX_new());
    size_t length = 0;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, message.data(), message.size()) != 1) {
        return std::nullopt;
    }
    Bytes signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size()) != 1) {
        return std::nullopt;
    }
    signature.resize(length);
    return signature;
}

} // namespace orvi
