#include "Orvi/Accounts/Identity/StoredIdentityUser.h"
#include "OrviPlatform/Secrets/SecretStore.h"
#include "tests/Support/TestKeyring.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvi {
namespace {

using testing::TestKeyring;

IdentityUserStore::Stored someone() {
    return {
        IdentityUser{
            .uid = "uid-1", .email = "ada@example.test", .emailVerified = true, .providers = {"password"}},
        "refresh-token-1"};
}

// The user lies in the account area, its refresh token only in the Secret Service.
TEST(StoredIdentityUser, KeepsTheUserInItsFileAndTheRefreshTokenOnlyInTheSecretService) {
    TestKeyring keyring;
    ASSERT_TRUE(keyring.ready());
    QTemporaryDir folder;
    FileStore files(folder.filePath("Support").toStdString(), folder.filePath("Caches").toStdString());
    ASSERT_TRUE(files.prepareRoots());
    StoredIdentityUser store(files);
    EXPECT_EQ(store.load(), std::nullopt);

    ASSERT_TRUE(store.save(someone()));
    const auto file = files.read(StoredIdentityUser::fileName, FileStore::Area::account);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->find("refresh-token-1"), std::string::npos);
    const auto loaded = StoredIdentityUser(files).load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->user, someone().user);
    EXPECT_EQ(loaded->refreshToken, "refresh-token-1");

    // Either part missing or damaged is nobody signed in.
    ASSERT_TRUE(SecretStore(StoredIdentityUser::tokenService, StoredIdentityUser::tokenAccount).remove());
    EXPECT_EQ(store.load(), std::nullopt);
    ASSERT_TRUE(store.save(someone()));
    ASSERT_TRUE(files.write("{not json", StoredIdentityUser::fileName, FileStore::Area::account));
    EXPECT_EQ(store.load(), std::nullopt);

    store.clear();
    EXPECT_FALSE(files.exists(StoredIdentityUser::fileName, FileStore::Area::account));
    const auto token = SecretStore(StoredIdentityUser::tokenService, StoredIdentityUser::tokenAccount).read();
    ASSERT_TRUE(token);
    EXPECT_EQ(*token, std::nullopt);

    // Without a Secret Service nothing is kept, not even the file.
    keyring.stopService();
    EXPECT_FALSE(store.save(someone()));
    EXPECT_FALSE(files.exists(StoredIdentityUser::fileName, FileStore::Area::account));
}

} // namespace
} // namespace orvi
