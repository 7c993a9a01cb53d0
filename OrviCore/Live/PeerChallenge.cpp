#include "OrviCore/Live/PeerChallenge.h"

#include "OrviCore/Drawing/BlankText.h"
#include "OrviCore/Json/Base64.h"
#include "OrviCore/Support/SecureRandom.h"

namespace orvi {

std::optional<PeerChallenge> PeerChallenge::make(std::string sessionId, std::string challengerDeviceId,
                                                 std::string responderDeviceId, std::vector<uint8_t> nonce,
                                                 int64_t expiresAtMillis) {
    if (isBlankText(sessionId) || isBlankText(challengerDeviceId) || isBlankText(responderDeviceId) ||
        challengerDeviceId == responderDeviceId || nonce.size() != nonceBytes || expiresAtMillis < 1) {
        return std::nullopt;
    }
    PeerChallenge challenge;
    challenge.sessionId_ = std::move(sessionId);
    challenge.challengerDeviceId_ = std::move(challengerDeviceId);
    challenge.responderDeviceId_ = std::move(responderDeviceId);
    challenge.nonce_ = std::move(nonce);
    challenge.expiresAtMillis_ = expiresAtMillis;
    return challenge;
}

std::optional<PeerChallenge> PeerChallenge::fresh(std::string sessionId, std::string challenger,
                                                  std::string responder, int64_t nowMillis) {
    std::vector<uint8_t> nonce(nonceBytes);
    SecureRandom::fill(std::as_writable_bytes(std::span(nonce)));
    int64_t expiresAtMillis = 0;
    if (__builtin_add_overflow(nowMillis, ttlMillis, &expiresAtMillis)) {
        return std::nullopt;
    }
    return make(std::move(sessionId), std::move(challenger), std::move(responder), std::move(nonce),
                expiresAtMillis);
}

std::vector<uint8_t> PeerChallenge::preimage() const {
    std::string image(authContext);
    for (const std::string& line : {sessionId_, challengerDeviceId_, responderDeviceId_,
                                    base64::encodeURL(nonce_), std::to_string(expiresAtMillis_)}) {
        image += '\n';
        image += line;
    }
    return std::vector<uint8_t>(image.begin(), image.end());
}

} // namespace orvi
