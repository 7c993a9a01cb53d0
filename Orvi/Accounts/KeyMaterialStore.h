#pragma once

#include "Orvi/Services/IdentityKeySource.h"

#include <mutex>
#include <optional>
#include <string>

namespace orvi {

// Where the device identity key's bytes live.
class KeyMaterialStore {
  public:
    using Bytes = IdentityKeySource::Bytes;
    virtual ~KeyMaterialStore() = default;

    // The stored bytes, or none when no key was ever stored.
    virtual std::expected<std::optional<Bytes>, IdentityKeyFailure> read() = 0;
    // Stores the first key; never replaces one.
    virtual std::expected<void, IdentityKeyFailure> write(const Bytes& bytes) = 0;
    // Replaces stored bytes that are no key, the only case where a stored key is ever overwritten.
    virtual std::expected<void, IdentityKeyFailure> replace(const Bytes& bytes) = 0;
    // Held across every read-then-write of the item, by every store of the same item in this process,
    // so that two keys of one item never hold different keys.
    virtual std::mutex& itemLock() = 0;
};

// The Secret Service item of the key.
class KeychainKeyStore : public KeyMaterialStore {
  public:
    static constexpr char productionService[] = "app.orvi.identity";
    static constexpr char productionAccount[] = "device-identity-p256";

    KeychainKeyStore(std::string service = productionService, std::string account = productionAccount);

    std::expected<std::optional<Bytes>, IdentityKeyFailure> read() override;
    std::expected<void, IdentityKeyFailure> write(const Bytes& bytes) override;
    std::expected<void, IdentityKeyFailure> replace(const Bytes& bytes) override;
    std::mutex& itemLock() override;

  private:
    std::string service_;
    std::string account_;
};

// A key that lives as long as the process: for a live session without an enrolled installation.
class InMemoryKeyStore : public KeyMaterialStore {
  public:
    std::expected<std::optional<Bytes>, IdentityKeyFailure> read() override;
    std::expected<void, IdentityKeyFailure> write(const Bytes& bytes) override;
    std::expected<void, IdentityKeyFailure> replace(const Bytes& bytes) override;
    std::mutex& itemLock() override { return item_; }

    int writes();

  private:
    std::mutex lock_;
    std::mutex item_;
    std::optional<Bytes> data_;
    int writes_ = 0;
};

} // namespace orvi
