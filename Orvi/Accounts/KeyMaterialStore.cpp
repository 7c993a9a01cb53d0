#include "Orvi/Accounts/KeyMaterialStore.h"

#include "OrviPlatform/Secrets/SecretStore.h"

#include <map>
#include <memory>
#include <type_traits>
#include <utility>

namespace orvi {

namespace {

IdentityKeyFailure keychain(SecretStatus status) {
    return {IdentityKeyFailure::Keychain{static_cast<int32_t>(status)}};
}

template <class T> std::expected<T, IdentityKeyFailure> keychain(std::expected<T, SecretStatus> result) {
    if (!result) {
        return std::unexpected(keychain(result.error()));
    }
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return std::move(*result);
    }
}

} // namespace

KeychainKeyStore::KeychainKeyStore(std::string service, std::string account)
    : service_(std::move(service)), account_(std::move(account)) {}

std::expected<std::optional<KeyMaterialStore::Bytes>, IdentityKeyFailure> KeychainKeyStore::read() {
    return keychain(SecretStore(service_, account_).read());
}

std::expected<void, IdentityKeyFailure> KeychainKeyStore::write(const Bytes& bytes) {
    return keychain(SecretStore(service_, account_).add(bytes));
}

std::expected<void, IdentityKeyFailure> KeychainKeyStore::replace(const Bytes& bytes) {
    return keychain(SecretStore(service_, account_).put(bytes));
}

std::mutex& KeychainKeyStore::itemLock() {
    static std::mutex tableLock;
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<std::mutex>> locks;
    std::lock_guard guard(tableLock);
    auto& lock = locks[{service_, account_}];
    if (!lock) {
        lock = std::make_unique<std::mutex>();
    }
    return *lock;
}

std::expected<std::optional<KeyMaterialStore::Bytes>, IdentityKeyFailure> InMemoryKeyStore::read() {
    std::lock_guard guard(lock_);
    return data_;
}

std::expected<void, IdentityKeyFailure> InMemoryKeyStore::write(const Bytes& bytes) {
    std::lock_guard guard(lock_);
    data_ = bytes;
    ++writes_;
    return {};
}

std::expected<void, IdentityKeyFailure> InMemoryKeyStore::replace(const Bytes& bytes) {
    return write(bytes);
}

int InMemoryKeyStore::writes() {
    std::lock_guard guard(lock_);
    return writes_;
}

} // namespace orvi
