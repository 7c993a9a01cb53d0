#pragma once

#include "Orvi/Services/IdentityKeySource.h"
#include "OrviCore/Live/PeerSigner.h"

#include <memory>

namespace orvi {

// Proves this device to live peers: a challenge is signed with the device identity key (DER ECDSA
// P-256 over SHA-256), on whatever thread the links ask from; the key serialises its own use.
class IdentityPeerSigner : public PeerSigner {
  public:
    explicit IdentityPeerSigner(std::shared_ptr<IdentityKeySource> key) : key_(std::move(key)) {}

    Task<std::expected<std::vector<uint8_t>, Failure>> sign(std::vector<uint8_t> preimage) override;

  private:
    std::shared_ptr<IdentityKeySource> key_;
};

} // namespace orvi
