#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// Why a Secret Service call did not do what was asked. The numbers are ours and stable: they travel
// inside failures that callers compare and log.
enum class SecretStatus : int32_t {
    notFound = 1,    // no item has this service and account
    duplicate = 2,   // an add found an item already there
    unavailable = 3, // no session bus, or no Secret Service on it
    locked = 4,      // the item or its keyring is locked, and unlocking would need a prompt
    failed = 5,      // the service refused the call for another reason
};

// Items of the desktop's Secret Service, addressed by a service and an account, like the phone's
// generic passwords. Nothing ever falls back to a plain file: without the service every call fails
// with `unavailable`. Calls block on D-Bus and may run on any thread.
class SecretStore {
  public:
    using Bytes = std::vector<uint8_t>;

    SecretStore(std::string service, std::string account)
        : service_(std::move(service)), account_(std::move(account)) {}

    // The item's bytes, or none when there is no such item.
    std::expected<std::optional<Bytes>, SecretStatus> read() const;
    // Creates the item; an item already there is never replaced (`duplicate`).
    std::expected<void, SecretStatus> add(const Bytes& bytes) const;
    // Creates the item or replaces its bytes.
    std::expected<void, SecretStatus> put(const Bytes& bytes) const;
    // Deletes the item; a missing item is no failure.
    std::expected<void, SecretStatus> remove() const;

    const std::string& service() const { return service_; }
    const std::string& account() const { return account_; }

  private:
    std::string service_;
    std::string account_;
};

} // namespace orvi
