#include "Orvi/Live/IdentityPeerSigner.h"

#include <string>

namespace orvi {

namespace {

std::string reason(const IdentityKeyFailure& failure) {
    if (const auto* keychain = std::get_if<IdentityKeyFailure::Keychain>(&failure.value)) {
        return "the key store answered " + std::to_string(keychain->status);
    }
    return "the key could not sign";
}

} // namespace

Task<std::expected<std::vector<uint8_t>, PeerSigner::Failure>>
IdentityPeerSigner::sign(std::vector<uint8_t> preimage) {
    auto signature = key_->sign(preimage);
    if (!signature) {
        co_return std::unexpected(Failure{reason(signature.error())});
    }
    co_return std::move(*signature);
}

} // namespace orvi
