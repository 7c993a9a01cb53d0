#include "OrviCore/Live/PeerAuthentication.h"

#include "OrviCore/Json/Base64.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace orvi::PeerAuthentication {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The key only when the bytes are exactly one SubjectPublicKeyInfo of an EC key on P-256.
Key p256Key(std::span<const uint8_t> der) {
    const unsigned char* cursor = der.data();
    Key key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size())), &EVP_PKEY_free);
    if (!key || cursor != der.data() + der.size() || !EVP_PKEY_is_a(key.get(), "EC")) {
        return Key(nullptr, &EVP_PKEY_free);
    }
    std::array<char, 32> group{};
    size_t length = 0;
    if (EVP_PKEY_get_utf8_string_param(key.get(), OSSL_PKEY_PARAM_GROUP_NAME, group.data(), group.size(),
                                       &length) != 1 ||
        std::string_view(group.data(), length) != SN_X9_62_prime256v1) {
        return Key(nullptr, &EVP_PKEY_free);
    }
    return key;
}

// Strict DER: the bytes parse as one ECDSA signature and encode back to themselves.
bool isDERSignature(std::span<const uint8_t> signature) {
    const unsigned char* cursor = signature.data();
    std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> parsed(
        d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(signature.size())), &ECDSA_SIG_free);
    if (!parsed || cursor != signature.data() + signature.size()) {
        return false;
    }
    unsigned char* again = nullptr;
    const int length = i2d_ECDSA_SIG(parsed.get(), &again);
    const bool same = length == static_cast<int>(signature.size()) &&
                      std::memcmp(again, signature.data(), signature.size()) == 0;
    OPENSSL_free(again);
    return same;
}

bool verifies(EVP_PKEY* key, std::span<const uint8_t> signature, std::span<const uint8_t> message) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
           EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                            message.size()) == 1;
}

} // namespace

std::optional<PeerRejection> verify(const PeerChallenge& challenge, std::span<const uint8_t> signature,
                                    std::string_view peerPublicKeySPKI, int64_t nowMillis,
                                    NonceLedger& ledger) {
    if (challenge.isExpired(nowMillis)) {
        return PeerRejection::expired;
    }
    if (signature.empty()) {
        return PeerRejection::invalidSignature;
    }
    const auto der = base64::decode(peerPublicKeySPKI);
    if (!der) {
        return PeerRejection::unusableKey;
    }
    const Key key = p256Key(*der);
    if (!key) {
        return PeerRejection::unusableKey;
    }
    if (!isDERSignature(signature) || !verifies(key.get(), signature, challenge.preimage())) {
        return PeerRejection::invalidSignature;
    }
    if (!ledger.claim(challenge.nonce())) {
        return PeerRejection::replayed;
    }
    return std::nullopt;
}

} // namespace orvi::PeerAuthentication
