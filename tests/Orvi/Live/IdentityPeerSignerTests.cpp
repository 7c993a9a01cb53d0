#include "Orvi/Live/IdentityPeerSigner.h"

#include "Orvi/Accounts/DeviceIdentityKey.h"
#include "Orvi/Accounts/KeyMaterialStore.h"
#include "tests/Orvi/Live/LiveTesting.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace orvi {
namespace {

using testing::run;

class MemoryKeyStore : public KeyMaterialStore {
  public:
    std::expected<std::optional<Bytes>, IdentityKeyFailure> read() override { return bytes_; }
    std::expected<void, IdentityKeyFailure> write(const Bytes& bytes) override {
        bytes_ = bytes;
        return {};
    }
    std::expected<void, IdentityKeyFailure> replace(const Bytes& bytes) override { return write(bytes); }
    std::mutex& itemLock() override { return lock_; }

  private:
    std::optional<Bytes> bytes_;
    std::mutex lock_;
};

class LockedKeychain : public IdentityKeySource {
  public:
    std::expected<Bytes, IdentityKeyFailure> publicKeyDER() override { return failure(); }
    std::expected<Bytes, IdentityKeyFailure> sign(const Bytes&) override { return failure(); }

  private:
    static std::unexpected<IdentityKeyFailure> failure() {
        return std::unexpected(IdentityKeyFailure{IdentityKeyFailure::Keychain{-128}});
    }
};

bool verifies(const std::vector<uint8_t>& publicKeyDER, const std::vector<uint8_t>& message,
              const std::vector<uint8_t>& signature) {
    const unsigned char* cursor = publicKeyDER.data();
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &cursor, static_cast<long>(publicKeyDER.size()));
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool good =
        key && EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
        EVP_DigestVerify(context, signature.data(), signature.size(), message.data(), message.size()) == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return good;
}

TEST(IdentityPeerSigner, SignsTheExactBytesWithTheDeviceKeyInDER) {
    auto key = std::make_shared<DeviceIdentityKey>(std::make_shared<MemoryKeyStore>());
    IdentityPeerSigner signer(key);
    const std::vector<uint8_t> challenge{'o', 'r', 'v', 'i', 0, 1, 2, 255};
    const auto signature = run(signer.sign(challenge));
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->front(), 0x30); // a DER sequence, not the raw 64 bytes
    EXPECT_TRUE(verifies(*key->publicKeyDER(), challenge, *signature));
    EXPECT_FALSE(verifies(*key->publicKeyDER(), {'o', 'r', 'v', 'i'}, *signature));
}

TEST(IdentityPeerSigner, AKeyThatCannotSignFailsTheProof) {
    IdentityPeerSigner signer(std::make_shared<LockedKeychain>());
    const auto signature = run(signer.sign({1, 2, 3}));
    ASSERT_FALSE(signature);
    EXPECT_EQ(signature.error().reason, "the key store answered -128");
}

} // namespace
} // namespace orvi
