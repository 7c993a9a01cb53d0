#include "OrviCore/Live/PeerAuthentication.h"

#include "OrviCore/Json/Base64.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace orvi::PeerAuthentication {

namespace {

using Key = std::shared_ptr<EVP_PKEY>;

// The DER of a P-256 SubjectPublicKeyInfo up to its point, for an uncompressed and a compressed point:
// SEQUENCE { SEQUENCE { id-ecPublicKey, prime256v1 }, BIT STRING { point } }. DER has one encoding of
// each, so comparing bytes is the whole parse, and far cheaper than the generic decoders.
constexpr std::array<uint8_t, 26> uncompressedPrefix{0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48,
                                                     0xce, 0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48,
                                                     0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00};
constexpr std::array<uint8_t, 26> compressedPrefix{0x30, 0x39, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48,
                                                   0xce, 0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48,
                                                   0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x22, 0x00};

// The point of a P-256 SubjectPublicKeyInfo with nothing after it, or an empty span.
std::span<const uint8_t> p256Point(std::span<const uint8_t> der) {
    for (const auto& [prefix, pointBytes] :
         {std::pair{&uncompressedPrefix, size_t{65}}, std::pair{&compressedPrefix, size_t{33}}}) {
        if (der.size() == prefix->size() + pointBytes &&
            std::ranges::equal(der.first(prefix->size()), *prefix)) {
            return der.subspan(prefix->size());
        }
    }
    return {};
}

// The key only when the bytes are exactly one SubjectPublicKeyInfo of a point on P-256.
Key p256Key(std::span<const uint8_t> der) {
    const std::span<const uint8_t> point = p256Point(der);
    EVP_PKEY* key = nullptr;
    if (!point.empty()) {
        char group[] = SN_X9_62_prime256v1;
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
            OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, const_cast<uint8_t*>(point.data()),
                                              point.size()),
            OSSL_PARAM_construct_end(),
        };
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr), &EVP_PKEY_CTX_free);
        // The point must lie on the curve, or no key comes out.
        if (!context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
            EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, const_cast<OSSL_PARAM*>(params)) !=
                1) {
            key = nullptr;
        }
    }
    return key ? Key(key, &EVP_PKEY_free) : Key();
}

// The keys of the last peers seen, by their published text: building a key checks its point on the
// curve, which costs about as much as half a verification, and a peer answers many challenges with one
// key. A key is only read once built, so links on any thread may verify with it at once.
class KeyCache {
  public:
    Key find(std::string_view spki) {
        const std::scoped_lock lock(mutex_);
        const auto found = std::ranges::find(entries_, spki, &Entry::spki);
        return found == entries_.end() ? Key() : found->key;
    }
    void keep(std::string_view spki, Key key) {
        const std::scoped_lock lock(mutex_);
        if (entries_.size() == capacity) {
            entries_.pop_front();
        }
        entries_.push_back({std::string(spki), std::move(key)});
    }

  private:
    static constexpr size_t capacity = 16;
    struct Entry {
        std::string spki;
        Key key;
    };
    std::mutex mutex_;
    std::deque<Entry> entries_;
};

KeyCache& keyCache() {
    static KeyCache cache;
    return cache;
}

// The key published as `spki`, built once for as long as it stays among the last peers'; none when the
// text is not one P-256 SubjectPublicKeyInfo.
Key publishedKey(std::string_view spki) {
    if (Key kept = keyCache().find(spki)) {
        return kept;
    }
    const auto der = base64::decode(spki);
    Key key = der ? p256Key(*der) : Key();
    if (key) {
        keyCache().keep(spki, key);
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
    const Key key = publishedKey(peerPublicKeySPKI);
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
