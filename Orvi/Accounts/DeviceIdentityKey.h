#pragma once

#include "Orvi/Accounts/KeyMaterialStore.h"
#include "Orvi/Services/IdentityKeySource.h"

#include <memory>
#include <mutex>

namespace orvi {

class SigningKey;

// The installation's long-lived P-256 key, a software key whose 32-byte private scalar lives only in
// its store. It is made on first use and kept for the life of the object.
class DeviceIdentityKey : public IdentityKeySource {
  public:
    using Failure = IdentityKeyFailure;

    explicit DeviceIdentityKey(std::shared_ptr<KeyMaterialStore> store);
    ~DeviceIdentityKey() override;

    std::expected<Bytes, Failure> publicKeyDER() override;
    std::expected<Bytes, Failure> sign(const Bytes& message) override;

  private:
    std::expected<std::shared_ptr<const SigningKey>, Failure> loadOrCreate();

    std::shared_ptr<KeyMaterialStore> store_;
    std::mutex lock_;
    std::shared_ptr<const SigningKey> cached_;
};

} // namespace orvi
