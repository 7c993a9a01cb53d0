#include "Orvi/Accounts/DeviceIdentityKey.h"
#include "Orvi/Accounts/SigningKey.h"
#include "OrviPlatform/Secrets/SecretStore.h"
#include "tests/Support/TestKeyring.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

namespace orvi {
namespace {

using Bytes = IdentityKeySource::Bytes;

bool verifies(const Bytes& publicKeyDER, const Bytes& message, const Bytes& signature) {
    const unsigned char* in = publicKeyDER.data();
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &in, static_cast<long>(publicKeyDER.size()));
    if (key == nullptr) {
        return false;
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    const bool ok =
        EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key) == 1 &&
        EVP_DigestVerify(context, signature.data(), signature.size(), message.data(), message.size()) == 1;
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return ok;
}

// The P-256 field prime, big-endian.
const Bytes fieldPrime = {0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff,
                          0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
// The P-256 group order, big-endian.
const Bytes groupOrder = {0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff,
                          0xff, 0xff, 0xff, 0xff, 0xff, 0xbc, 0xe6, 0xfa, 0xad, 0xa7, 0x17,
                          0x9e, 0x84, 0xf3, 0xb9, 0xca, 0xc2, 0xfc, 0x63, 0x25, 0x51};

bool smallY(const Bytes& publicKeyDER) {
    BIGNUM* y = BN_bin2bn(publicKeyDER.data() + publicKeyDER.size() - 32, 32, nullptr);
    BIGNUM* p = BN_bin2bn(fieldPrime.data(), 32, nullptr);
    BIGNUM* mirrored = BN_new();
    BN_sub(mirrored, p, y);
    const bool small = BN_cmp(y, mirrored) <= 0;
    BN_free(y);
    BN_free(p);
    BN_free(mirrored);
    return small;
}

// A store whose calls fail while told to, and that counts them.
class ScriptedStore : public KeyMaterialStore {
  public:
    std::expected<std::optional<Bytes>, IdentityKeyFailure> read() override {
        ++reads;
        if (failReads) {
            return std::unexpected(failure);
        }
        return data;
    }
    std::expected<void, IdentityKeyFailure> write(const Bytes& bytes) override {
        ++writes;
        if (failWrites) {
            return std::unexpected(failure);
        }
        data = bytes;
        return {};
    }
    std::expected<void, IdentityKeyFailure> replace(const Bytes& bytes) override {
        ++replacements;
        data = bytes;
        return {};
    }
    std::mutex& itemLock() override { return lock; }

    const IdentityKeyFailure failure{
        IdentityKeyFailure::Keychain{static_cast<int32_t>(SecretStatus::locked)}};
    std::optional<Bytes> data;
    bool failReads = false;
    bool failWrites = false;
    int reads = 0;
    int writes = 0;
    int replacements = 0;
    std::mutex lock;
};

TEST(DeviceIdentityKey, MakesOneKeyOnFirstUseAndKeepsIt) {
    auto store = std::make_shared<InMemoryKeyStore>();
    DeviceIdentityKey key(store);
    const auto publicKey = key.publicKeyDER();
    ASSERT_TRUE(publicKey);
    EXPECT_EQ(publicKey->size(), 91u);
    EXPECT_EQ(store->writes(), 1);
    EXPECT_EQ(key.publicKeyDER(), publicKey);

    const Bytes challenge(64, 0x5a);
    const auto signature = key.sign(challenge);
    ASSERT_TRUE(signature);
    EXPECT_TRUE(verifies(*publicKey, challenge, *signature));
    EXPECT_FALSE(verifies(*publicKey, Bytes(64, 0x5b), *signature));

    // A second key over the same store rebuilds the stored one.
    DeviceIdentityKey again(store);
    EXPECT_EQ(again.publicKeyDER(), publicKey);
    EXPECT_TRUE(verifies(*publicKey, challenge, *again.sign(challenge)));
    EXPECT_EQ(store->writes(), 1);
}

TEST(DeviceIdentityKey, ReadsTheStoreOnlyUntilAKeyIsCached) {
    auto store = std::make_shared<ScriptedStore>();
    DeviceIdentityKey key(store);
    ASSERT_TRUE(key.publicKeyDER());
    ASSERT_TRUE(key.sign(Bytes{1}));
    EXPECT_EQ(store->reads, 1);
}

TEST(DeviceIdentityKey, NewKeysAreCompactRepresentable) {
    // Half of all fresh keys have the larger y; twenty in a row without one would be a one in a
    // million chance, so the mirroring is exercised.
    for (int attempt = 0; attempt < 20; ++attempt) {
        DeviceIdentityKey key(std::make_shared<InMemoryKeyStore>());
        const auto publicKey = key.publicKeyDER();
        ASSERT_TRUE(publicKey);
        EXPECT_TRUE(smallY(*publicKey));
        EXPECT_TRUE(verifies(*publicKey, Bytes{1, 2, 3}, *key.sign(Bytes{1, 2, 3})));
    }
}

TEST(DeviceIdentityKey, StoreFailuresAreThrownAndNothingIsCached) {
    auto store = std::make_shared<ScriptedStore>();
    DeviceIdentityKey key(store);
    store->failReads = true;
    EXPECT_EQ(key.publicKeyDER(), std::unexpected(store->failure));
    EXPECT_EQ(key.sign(Bytes{1}), std::unexpected(store->failure));
    store->failReads = false;
    store->failWrites = true;
    EXPECT_EQ(key.publicKeyDER(), std::unexpected(store->failure));
    EXPECT_EQ(store->writes, 1);
    store->failWrites = false;
    const auto publicKey = key.publicKeyDER();
    ASSERT_TRUE(publicKey);
    EXPECT_EQ(store->writes, 2);
    EXPECT_EQ(DeviceIdentityKey(store).publicKeyDER(), publicKey);
}

TEST(DeviceIdentityKey, UnreadableBytesAreReplacedOnceByANewKey) {
    auto store = std::make_shared<ScriptedStore>();
    store->data = Bytes{1, 2, 3};
    DeviceIdentityKey first(store);
    DeviceIdentityKey second(store);
    const auto publicKey = first.publicKeyDER();
    ASSERT_TRUE(publicKey);
    EXPECT_EQ(second.publicKeyDER(), publicKey);
    EXPECT_EQ(store->replacements, 1);
    EXPECT_EQ(store->writes, 0);
    EXPECT_EQ(store->data->size(), 32u);
}

TEST(SigningKey, AcceptsOnlyScalarsOfTheGroup) {
    Bytes orderMinusOne = groupOrder;
    orderMinusOne.back() -= 1;
    Bytes one(32, 0);
    one.back() = 1;
    const struct {
        Bytes scalar;
        bool key;
    } cases[] = {
        {one, true},           {orderMinusOne, true}, {groupOrder, false},      {Bytes(32, 0), false},
        {Bytes(31, 7), false}, {Bytes(33, 7), false}, {Bytes(32, 0xff), false},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(SigningKey::fromScalar(example.scalar).has_value(), example.key);
    }
}

class KeychainKeyTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(keyring.ready()); }
    testing::TestKeyring keyring;
};

TEST_F(KeychainKeyTest, TheKeyLivesInTheSecretServiceAndIsNeverAddedTwice) {
    DeviceIdentityKey key(std::make_shared<KeychainKeyStore>());
    const auto publicKey = key.publicKeyDER();
    ASSERT_TRUE(publicKey);
    EXPECT_EQ(DeviceIdentityKey(std::make_shared<KeychainKeyStore>()).publicKeyDER(), publicKey);
    const auto stored =
        SecretStore(KeychainKeyStore::productionService, KeychainKeyStore::productionAccount).read();
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->size(), 32u);
    const IdentityKeyFailure duplicate{
        IdentityKeyFailure::Keychain{static_cast<int32_t>(SecretStatus::duplicate)}};
    EXPECT_EQ(KeychainKeyStore().write(Bytes(32, 1)), std::unexpected(duplicate));
}

TEST(KeychainKeyWithoutBus, FailsWithTheUnavailableStatus) {
    const testing::EnvironmentOverride noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvi-bus");
    DeviceIdentityKey key(std::make_shared<KeychainKeyStore>());
    const IdentityKeyFailure unavailable{
        IdentityKeyFailure::Keychain{static_cast<int32_t>(SecretStatus::unavailable)}};
    EXPECT_EQ(key.publicKeyDER(), std::unexpected(unavailable));
    EXPECT_EQ(key.sign(Bytes{1}), std::unexpected(unavailable));
}

} // namespace
} // namespace orvi
