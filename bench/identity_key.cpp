// Signing a live-session challenge with the device identity key, beside OpenSSL signing alone with the
// same key: what the key's loading, locking and copying add to each signature.
#include "Orvi/Accounts/DeviceIdentityKey.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include "bench/RatioReport.h"

namespace {

using Bytes = orvi::IdentityKeySource::Bytes;

const Bytes challenge(64, 0xa5);

struct Fixture {
    std::shared_ptr<orvi::InMemoryKeyStore> store = std::make_shared<orvi::InMemoryKeyStore>();
    orvi::DeviceIdentityKey key{store};
    EVP_PKEY* plain = nullptr;

    Fixture() {
        (void)key.publicKeyDER();
        const Bytes scalar = **store->read();
        BIGNUM* d = BN_bin2bn(scalar.data(), static_cast<int>(scalar.size()), nullptr);
        OSSL_PARAM_BLD* builder = OSSL_PARAM_BLD_new();
        OSSL_PARAM_BLD_push_utf8_string(builder, OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0);
        OSSL_PARAM_BLD_push_BN(builder, OSSL_PKEY_PARAM_PRIV_KEY, d);
        OSSL_PARAM* parameters = OSSL_PARAM_BLD_to_param(builder);
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
        EVP_PKEY_fromdata_init(context);
        EVP_PKEY_fromdata(context, &plain, EVP_PKEY_KEYPAIR, parameters);
        EVP_PKEY_CTX_free(context);
        OSSL_PARAM_free(parameters);
        OSSL_PARAM_BLD_free(builder);
        BN_free(d);
    }
    ~Fixture() { EVP_PKEY_free(plain); }
};

Fixture& fixture() {
    static Fixture value;
    return value;
}

void DeviceIdentityKeySign(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture().key.sign(challenge));
    }
}
BENCHMARK(DeviceIdentityKeySign);

void OpenSSLSign(benchmark::State& state) {
    for (auto _ : state) {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        size_t length = 0;
        EVP_DigestSignInit(context, nullptr, EVP_sha256(), nullptr, fixture().plain);
        EVP_DigestSign(context, nullptr, &length, challenge.data(), challenge.size());
        Bytes signature(length);
        EVP_DigestSign(context, signature.data(), &length, challenge.data(), challenge.size());
        EVP_MD_CTX_free(context);
        benchmark::DoNotOptimize(signature);
    }
}
BENCHMARK(OpenSSLSign);

} // namespace

ORVI_RATIO_MAIN("DeviceIdentityKeySign", "OpenSSLSign")
