#include "Orvi/Accounts/DeviceIdentityKey.h"

#include "Orvi/Accounts/IdentityLog.h"
#include "Orvi/Accounts/SigningKey.h"

#include <QLoggingCategory>

namespace orvi {

namespace {

const IdentityKeyFailure crypto{IdentityKeyFailure::Crypto{}};

} // namespace

DeviceIdentityKey::DeviceIdentityKey(std::shared_ptr<KeyMaterialStore> store) : store_(std::move(store)) {}

DeviceIdentityKey::~DeviceIdentityKey() = default;

std::expected<std::shared_ptr<const SigningKey>, IdentityKeyFailure> DeviceIdentityKey::loadOrCreate() {
    std::lock_guard guard(lock_);
    if (cached_) {
        return cached_;
    }
    std::lock_guard item(store_->itemLock());
    auto stored = store_->read();
    if (!stored) {
        return std::unexpected(stored.error());
    }
    if (*stored) {
        if (std::optional<SigningKey> key = SigningKey::fromScalar(**stored)) {
            cached_ = std::make_shared<const SigningKey>(std::move(*key));
            return cached_;
        }
    }
    std::optional<SigningKey> key = SigningKey::generate();
    if (!key) {
        return std::unexpected(crypto);
    }
    // Bytes that are no key can never become one: without replacing them every call would fail for
    // good. The next enrollment registers the new public key.
    auto written = *stored ? store_->replace(key->scalar()) : store_->write(key->scalar());
    if (!written) {
        return std::unexpected(written.error());
    }
    if (*stored) {
        qCWarning(identityLog) << "Replaced an unreadable device identity key with a new one";
    }
    cached_ = std::make_shared<const SigningKey>(std::move(*key));
    return cached_;
}

std::expected<IdentityKeySource::Bytes, IdentityKeyFailure> DeviceIdentityKey::publicKeyDER() {
    auto key = loadOrCreate();
    if (!key) {
        return std::unexpected(key.error());
    }
    return (*key)->publicKeyDER();
}

std::expected<IdentityKeySource::Bytes, IdentityKeyFailure> DeviceIdentityKey::sign(const Bytes& message) {
    auto key = loadOrCreate();
    if (!key) {
        return std::unexpected(key.error());
    }
    std::optional<Bytes> signature = (*key)->sign(message);
    if (!signature) {
        return std::unexpected(crypto);
    }
    return std::move(*signature);
}

} // namespace orvi
