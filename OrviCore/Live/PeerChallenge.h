#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

// The challenge one device sends a peer to prove that it holds the identity key the service
// published for it: the session, both devices, a random nonce and an expiry. The peer signs the
// challenge's byte image, which both sides build from the same five values.
class PeerChallenge {
  public:
    // The first line of every image: this scheme and its version, the same on every device.
    static constexpr std::string_view authContext = "orvi-live-auth-v1";
    static constexpr size_t nonceBytes = 32;
    static constexpr int64_t ttlMillis = 60000;

    // None for a session or device id that is blank once white space and line breaks are trimmed,
    // the same device on both sides, a nonce of another length or an expiry below 1. The texts are
    // kept as given.
    static std::optional<PeerChallenge> make(std::string sessionId, std::string challengerDeviceId,
                                             std::string responderDeviceId, std::vector<uint8_t> nonce,
                                             int64_t expiresAtMillis);
    // A new challenge from this device with a secure random nonce, expiring `ttlMillis` from now;
    // none for invalid ids or a time so late that the expiry would not fit.
    static std::optional<PeerChallenge> fresh(std::string sessionId, std::string challenger,
                                              std::string responder, int64_t nowMillis);

    const std::string& sessionId() const { return sessionId_; }
    const std::string& challengerDeviceId() const { return challengerDeviceId_; }
    const std::string& responderDeviceId() const { return responderDeviceId_; }
    const std::vector<uint8_t>& nonce() const { return nonce_; }
    int64_t expiresAtMillis() const { return expiresAtMillis_; }

    bool isExpired(int64_t nowMillis) const { return nowMillis >= expiresAtMillis_; }

    // Six lines joined by line feeds, none at the end: the context, the session, the challenger, the
    // responder, the nonce in unpadded URL-safe Base64 and the expiry in decimal.
    std::vector<uint8_t> preimage() const;

    friend bool operator==(const PeerChallenge&, const PeerChallenge&) = default;

  private:
    PeerChallenge() = default;

    std::string sessionId_;
    std::string challengerDeviceId_;
    std::string responderDeviceId_;
    std::vector<uint8_t> nonce_;
    int64_t expiresAtMillis_ = 0;
};

// Every nonce whose answer was accepted, for as long as the holder keeps the ledger: an answer
// counts once.
class NonceLedger {
  public:
    // False, changing nothing, when the nonce is already held.
    bool claim(const std::vector<uint8_t>& nonce) { return answered_.insert(nonce).second; }
    size_t count() const { return answered_.size(); }

  private:
    std::set<std::vector<uint8_t>> answered_;
};

} // namespace orvi
