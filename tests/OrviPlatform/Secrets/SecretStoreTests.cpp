#include "OrviPlatform/Secrets/SecretStore.h"
#include "tests/Support/TestKeyring.h"

#include <libsecret/secret.h>

#include <gtest/gtest.h>

namespace orvi {
namespace {

using Bytes = SecretStore::Bytes;
using Read = std::expected<std::optional<Bytes>, SecretStatus>;

const Read nothing = std::optional<Bytes>();
Read holding(Bytes bytes) {
    return std::optional(std::move(bytes));
}

class SecretStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(keyring.ready()); }
    testing::TestKeyring keyring;
};

TEST_F(SecretStoreTest, AddsOnceReadsBackAndNeverReplacesOnAdd) {
    const SecretStore item("app.orvi.test", "key");
    EXPECT_EQ(item.read(), nothing);
    // Bytes with zeros and high bits survive the trip: the item holds binary, not text.
    const Bytes first{0, 1, 0xff, 0, 42};
    ASSERT_TRUE(item.add(first));
    EXPECT_EQ(item.read(), holding(first));
    EXPECT_EQ(item.add(Bytes{7}), std::unexpected(SecretStatus::duplicate));
    EXPECT_EQ(item.read(), holding(first));
    // Another account of the same service is another item.
    EXPECT_EQ(SecretStore("app.orvi.test", "other").read(), nothing);
}

TEST_F(SecretStoreTest, PutReplacesAndRemoveDeletes) {
    const SecretStore item("app.orvi.test", "token");
    ASSERT_TRUE(item.put(Bytes{1}));
    ASSERT_TRUE(item.put(Bytes{2, 3}));
    EXPECT_EQ(item.read(), holding({2, 3}));
    ASSERT_TRUE(item.remove());
    EXPECT_EQ(item.read(), nothing);
    EXPECT_TRUE(item.remove());
}

TEST_F(SecretStoreTest, LockedKeyringIsReportedAsLocked) {
    const SecretStore item("app.orvi.test", "key");
    ASSERT_TRUE(item.add(Bytes{9}));
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, nullptr);
    ASSERT_NE(service, nullptr);
    SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                    SECRET_COLLECTION_NONE, nullptr, nullptr);
    ASSERT_NE(collection, nullptr);
    GList* objects = g_list_append(nullptr, collection);
    ASSERT_EQ(secret_service_lock_sync(service, objects, nullptr, nullptr, nullptr), 1);
    g_list_free(objects);
    g_object_unref(collection);
    g_object_unref(service);
    EXPECT_EQ(item.read(), std::unexpected(SecretStatus::locked));
}

TEST_F(SecretStoreTest, BusWithoutSecretServiceIsUnavailable) {
    keyring.stopService();
    const SecretStore item("app.orvi.test", "key");
    EXPECT_EQ(item.read(), std::unexpected(SecretStatus::unavailable));
    EXPECT_EQ(item.add(Bytes{1}), std::unexpected(SecretStatus::unavailable));
}

TEST(SecretStoreWithoutBus, EveryCallIsUnavailable) {
    const testing::EnvironmentOverride noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvi-bus");
    const SecretStore item("app.orvi.test", "key");
    EXPECT_EQ(item.read(), std::unexpected(SecretStatus::unavailable));
    EXPECT_EQ(item.add(Bytes{1}), std::unexpected(SecretStatus::unavailable));
    EXPECT_EQ(item.put(Bytes{1}), std::unexpected(SecretStatus::unavailable));
    EXPECT_EQ(item.remove(), std::unexpected(SecretStatus::unavailable));
}

} // namespace
} // namespace orvi
