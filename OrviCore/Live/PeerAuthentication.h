#pragma once

#include "OrviCore/Live/PeerChallenge.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvi {

// Why a peer's answer to a challenge is refused.
enum class PeerRejection { invalidSignature, expired, replayed, unusableKey };

namespace PeerAuthentication {

// None when `signature` is a DER ECDSA P-256 signature with SHA-256 over the challenge's image by the
// key published as `peerPublicKeySPKI` (standard Base64 of a P-256 SubjectPublicKeyInfo), in time, and
// its nonce not yet in the ledger, which then holds it. The challenge is the one this device sent,
// never fields that come back with the answer. Checks in order: expiry, an empty signature, the key,
// the signature's form, the signature itself, the ledger.
std::optional<PeerRejection> verify(const PeerChallenge& challenge, std::span<const uint8_t> signature,
                                    std::string_view peerPublicKeySPKI, int64_t nowMillis,
                                    NonceLedger& ledger);

} // namespace PeerAuthentication

} // namespace orvi
