// Proving each peer: challenges, their resends, answers signed with this device's key, and the
// verification of the peer's answer.
#include "OrviCore/Live/PeerAuthentication.h"
#include "OrviLive/ForgedSignature.h"
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveRules.h"

#include <limits>

namespace orvi {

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

void LiveLinks::challenge(const std::shared_ptr<Link>& link) {
    if (!current) {
        return;
    }
    auto fresh =
        PeerChallenge::fresh(current->session.sessionId, me.deviceId, link->peer.deviceId, runtime->now());
    if (!fresh) {
        return;
    }
    link->outstanding = *fresh;
    const LiveWire::AuthChallenge payload{.nonce = fresh->nonce(),
                                          .expiresAtMillis = static_cast<uint64_t>(fresh->expiresAtMillis())};
    send(payload, *link);
    link->tasks.push_back(runtime->start(resendChallenges(link, *fresh, payload)));
}

Task<void> LiveLinks::resendChallenges(std::shared_ptr<Link> link, PeerChallenge challenge,
                                       LiveWire::AuthChallenge payload) {
    for (int64_t resend = 0; resend < timing.challengeResends; ++resend) {
        co_await runtime->sleep(timing.challengeResend);
        if (!resendChallenge(link, challenge, payload)) {
            co_return;
        }
    }
}

bool LiveLinks::resendChallenge(const std::shared_ptr<Link>& link, const PeerChallenge& challenge,
                                const LiveWire::AuthChallenge& payload) {
    if (link->proven() || link->outstanding != challenge || !isCurrent(*link)) {
        return false;
    }
    send(payload, *link);
    return true;
}

Task<void> LiveLinks::answerChallenge(std::shared_ptr<Link> link, std::vector<uint8_t> nonce,
                                      uint64_t expiresAtMillis) {
    const std::optional<PeerChallenge> challenge = answerable(*link, std::move(nonce), expiresAtMillis);
    if (!challenge) {
        log("malformed challenge dropped");
        co_return;
    }
    const int64_t started = runtime->now();
    std::vector<uint8_t> preimage = challenge->preimage();
    std::expected<std::vector<uint8_t>, PeerSigner::Failure> signature =
        std::unexpected(PeerSigner::Failure{"no forged signature"});
    if (!forgeSignatures) {
        signature = co_await signer->sign(std::move(preimage));
    } else if (auto forged = forgedSignature(preimage)) {
        signature = std::move(*forged);
    }
    if (!signature) {
        log("cannot sign");
        co_return;
    }
    if (!isCurrent(*link)) {
        co_return;
    }
    send(LiveWire::AuthResponse{.signature = std::move(*signature)}, *link);
    log("answered " + LiveRules::shortId(link->peer.deviceId) + "'s challenge in " +
        std::to_string(runtime->now() - started) + "ms");
}

std::optional<PeerChallenge> LiveLinks::answerable(const Link& link, std::vector<uint8_t> nonce,
                                                   uint64_t expiresAtMillis) const {
    if (!current) {
        return std::nullopt;
    }
    constexpr auto latest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return PeerChallenge::make(current->session.sessionId, link.peer.deviceId, me.deviceId, std::move(nonce),
                               static_cast<int64_t>(std::min(expiresAtMillis, latest)));
}

void LiveLinks::verifyResponse(const std::shared_ptr<Link>& link, const std::vector<uint8_t>& signature) {
    if (!link->outstanding) {
        log("unsolicited auth response dropped");
        return;
    }
    const std::string peer = LiveRules::shortId(link->peer.deviceId);
    const auto rejection = PeerAuthentication::verify(*link->outstanding, signature,
                                                      link->peer.identityPublicKey, runtime->now(), ledger);
    if (rejection) {
        log(peer + " refused: " + std::string(rejectionName(*rejection)));
        outputs.diagnostics.state = ConnectionState::failed;
        outputs.diagnostics.rejection = *rejection;
        outputs.diagnostics.failure = LiveFailure::peerRefused;
        outputs.diagnosticsOut.send(outputs.diagnostics);
        publishPeers();
        refuseLink(link);
        return;
    }
    link->authenticated = true;
    link->gate.markAuthenticated();
    link->outstanding.reset();
    startHeartbeat(link);
    inviteToRoom(*link);
    retriesLeft = timing.ensureRetries;
    rebuilds.erase(link->peer.deviceId);
    outputs.diagnostics.state = ConnectionState::connected;
    outputs.diagnostics.rejection.reset();
    outputs.diagnostics.failure.reset();
    outputs.diagnostics.provenPeers = provenPeers();
    if (!outputs.diagnostics.connectedAtMillis) {
        outputs.diagnostics.connectedAtMillis = runtime->now();
    }
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
    report({UsageEvent::PeerProved{}});
    log(peer + " proved itself");
    link->tasks.push_back(runtime->start(askPath(link)));
}

Task<void> LiveLinks::askPath(std::shared_ptr<Link> link) {
    recordPath(link, co_await link->transport->selectedPath());
}

void LiveLinks::recordPath(const std::shared_ptr<Link>& link, const std::optional<std::string>& path) {
    if (!path) {
        return;
    }
    const bool relayed = path->find("relay") != std::string::npos;
    link->relayedPath = relayed;
    report({UsageEvent::Path{relayed}});
    outputs.diagnostics.selectedPath = *path;
    log("path to " + LiveRules::shortId(link->peer.deviceId) + ": " + *path);
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
}

} // namespace orvi
