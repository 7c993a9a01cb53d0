#pragma once

#include "OrviCore/Json/Base64.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// An identity key made at test time: its published form and its signatures, DER or raw.
class TestPeerKey {
  public:
    explicit TestPeerKey(const char* curve = "P-256") : key_(EVP_EC_gen(curve), &EVP_PKEY_free) {
        if (!key_) {
            throw std::runtime_error("no test key");
        }
    }

    std::vector<uint8_t> spkiDER(bool compressed = false) const {
        EVP_PKEY_set_utf8_string_param(key_.get(), OSSL_PKEY_PARAM_EC_POINT_CONVERSION_FORMAT,
                                       compressed ? "compressed" : "uncompressed");
        unsigned char* der = nullptr;
        const int length = i2d_PUBKEY(key_.get(), &der);
        std::vector<uint8_t> bytes(der, der + length);
        OPENSSL_free(der);
        return bytes;
    }
    std::string spki() const { return orvi::base64::encode(spkiDER()); }

    std::vector<uint8_t> sign(std::span<const uint8_t> message) const {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        size_t length = 0;
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get());
        EVP_DigestSign(context.get(), nullptr, &length, message.data(), message.size());
        std::vector<uint8_t> signature(length);
        EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size());
        signature.resize(length);
        return signature;
    }

    // The same signature as r and s side by side, 32 bytes each.
    static std::vector<uint8_t> raw(std::span<const uint8_t> der) {
        const unsigned char* cursor = der.data();
        ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(der.size()));
        std::vector<uint8_t> bytes(64);
        BN_bn2binpad(ECDSA_SIG_get0_r(parsed), bytes.data(), 32);
        BN_bn2binpad(ECDSA_SIG_get0_s(parsed), bytes.data() + 32, 32);
        ECDSA_SIG_free(parsed);
        return bytes;
    }

  private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};
