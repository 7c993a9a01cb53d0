#include "OrviLive/LiveProof.h"

#include "OrviLive/ForgedSignature.h"
#include "OrviLive/LiveRules.h"

#include <algorithm>
#include <limits>

namespace orvi::liveLinks {

namespace {

std::string_view rejectionName(PeerRejection rejection) {
    switch (rejection) {
    case PeerRejection::invalidSignature:
        return "invalidSignature";
    case PeerRejection::expired:
        return "expired";
    case PeerRejection::replayed:
        return "replayed";
    case PeerRejection::unusableKey:
        return "unusableKey";
    }
    return "";
}

} // namespace

Proof::Proof(Reads reads, Calls calls, Envelopes& envelopes, Outputs& outputs)
    : reads(reads), calls(std::move(calls)), envelopes(envelopes), outputs(outputs) {}

void Proof::challenge(const std::shared_ptr<Link>& link) {
    if (!reads.current) {
        return;
    }
    auto fresh = PeerChallenge::fresh(reads.current->session.sessionId, reads.me.deviceId,
                                      link->peer.deviceId, reads.runtime.now());
    if (!fresh) {
        return;
    }
    link->outstanding = *fresh;
    const LiveWire::AuthChallenge payload{.nonce = fresh->nonce(),
                                          .expiresAtMillis = static_cast<uint64_t>(fresh->expiresAtMillis())};
    envelopes.send(payload, *link);
    link->tasks.push_back(reads.runtime.start(resendChallenges(link, *fresh, payload)));
}

Task<void> Proof::resendChallenges(std::shared_ptr<Link> link, PeerChallenge challenge,
                                   LiveWire::AuthChallenge payload) {
    for (int64_t resend = 0; resend < reads.timing.challengeResends; ++resend) {
        co_await reads.runtime.sleep(reads.timing.challengeResend);
        if (!resendChallenge(link, challenge, payload)) {
            co_return;
        }
    }
}

bool Proof::resendChallenge(const std::shared_ptr<Link>& link, const PeerChallenge& challenge,
                            const LiveWire::AuthChallenge& payload) {
    if (link->proven() || link->outstanding != challenge || !calls.isCurrent(*link)) {
        return false;
    }
    envelopes.send(payload, *link);
    return true;
}

Task<void> Proof::answerChallenge(std::shared_ptr<Link> link, std::vector<uint8_t> nonce,
                                  uint64_t expiresAtMillis) {
    const std::optional<PeerChallenge> challenge = answerable(*link, std::move(nonce), expiresAtMillis);
    if (!challenge) {
        log("malformed challenge dropped");
        co_return;
    }
    const int64_t started = reads.runtime.now();
    std::vector<uint8_t> preimage = challenge->preimage();
    std::expected<std::vector<uint8_t>, PeerSigner::Failure> signature =
        std::unexpected(PeerSigner::Failure{"no forged signature"});
    if (!forgeSignatures) {
        signature = co_await reads.signer->sign(std::move(preimage));
    } else if (auto forged = forgedSignature(preimage)) {
        signature = std::move(*forged);
    }
    if (!signature) {
        log("cannot sign");
        co_return;
    }
    if (!calls.isCurrent(*link)) {
        co_return;
    }
    envelopes.send(LiveWire::AuthResponse{.signature = std::move(*signature)}, *link);
    log("answered " + LiveRules::shortId(link->peer.deviceId) + "'s challenge in " +
        std::to_string(reads.runtime.now() - started) + "ms");
}

std::optional<PeerChallenge> Proof::answerable(const Link& link, std::vector<uint8_t> nonce,
                                               uint64_t expiresAtMillis) const {
    if (!reads.current) {
        return std::nullopt;
    }
    constexpr auto latest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return PeerChallenge::make(reads.current->session.sessionId, link.peer.deviceId, reads.me.deviceId,
                               std::move(nonce), static_cast<int64_t>(std::min(expiresAtMillis, latest)));
}

void Proof::verifyResponse(const std::shared_ptr<Link>& link, const std::vector<uint8_t>& signature) {
    if (!link->outstanding) {
        log("unsolicited auth response dropped");
        return;
    }
    const auto rejection = PeerAuthentication::verify(
        *link->outstanding, signature, link->peer.identityPublicKey, reads.runtime.now(), ledger);
    if (rejection) {
        log(LiveRules::shortId(link->peer.deviceId) + " refused: " + std::string(rejectionName(*rejection)));
        calls.refused(link, *rejection);
        return;
    }
    link->authenticated = true;
    link->gate.markAuthenticated();
    link->outstanding.reset();
    calls.proved(link);
}

} // namespace orvi::liveLinks
