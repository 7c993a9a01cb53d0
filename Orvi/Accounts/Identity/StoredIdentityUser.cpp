#include "Orvi/Accounts/Identity/StoredIdentityUser.h"

#include "OrviPlatform/Secrets/SecretStore.h"

namespace orvi {

StoredIdentityUser::StoredIdentityUser(FileStore files, std::string service, std::string account)
    : files_(std::move(files)), service_(std::move(service)), account_(std::move(account)) {}

std::optional<IdentityUserStore::Stored> StoredIdentityUser::load() {
    // The file first: a fresh installation never asks the Secret Service anything.
    const auto text = files_.read(fileName, FileStore::Area::account);
    if (!text) {
        return std::nullopt;
    }
    std::optional<IdentityUser> user = IdentityUser::decode(*text);
    if (!user) {
        return std::nullopt;
    }
    const auto token = SecretStore(service_, account_).read();
    if (!token || !*token || (*token)->empty()) {
        return std::nullopt;
    }
    return Stored{std::move(*user), std::string((*token)->begin(), (*token)->end())};
}

bool StoredIdentityUser::save(const Stored& stored) {
    const SecretStore::Bytes token(stored.refreshToken.begin(), stored.refreshToken.end());
    if (!SecretStore(service_, account_).put(token)) {
        return false;
    }
    return files_.write(stored.user.encode(), fileName, FileStore::Area::account).has_value();
}

void StoredIdentityUser::clear() {
    (void)files_.remove(fileName, FileStore::Area::account);
    (void)SecretStore(service_, account_).remove();
}

} // namespace orvi
