// Posting one signal to one device, candidate batches, and the goodbyes recorded per session.
#include "OrviCore/Live/CandidatePayload.h"
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveRules.h"

namespace orvi {

namespace {

// The service's post as a job of its own, so that the race against the time limit can drop it.
Task<void> postAndRing(std::shared_ptr<LiveSignaling> signaling, std::string sessionId,
                       std::string toDeviceId, SignalType type, std::string payload,
                       std::shared_ptr<bool> accepted, std::shared_ptr<Doorbell> answered) {
    const auto result =
        co_await signaling->postSignal(std::move(sessionId), std::move(toDeviceId), type, std::move(payload));
    *accepted = result.has_value();
    answered->ring();
}

} // namespace

Task<bool> LiveLinks::deliverSignal(LiveSession session, std::string toDeviceId, SignalType type,
                                    std::string payload) {
    const std::string sessionId = current ? current->session.sessionId : session.sessionId;
    if (signaling->sendInRoom(sessionId, toDeviceId, type, payload)) {
        co_return true;
    }
    const auto accepted = std::make_shared<bool>(false);
    const auto answered = Doorbell::make(*runtime);
    const auto post =
        runtime->start(postAndRing(signaling, sessionId, toDeviceId, type, payload, accepted, answered));
    const bool inTime = co_await answered->wait(timing.signalPostTimeout);
    // A post that lost the race is dropped without waiting for it: a service that ignores
    // cancellation would otherwise hold up every signal after this one.
    post->cancel();
    const std::string what = std::string(rawValue(type)) + " to " + LiveRules::shortId(toDeviceId);
    if (!inTime) {
        log(what + " timed out");
        co_return false;
    }
    if (!*accepted) {
        log(what + " refused");
        co_return false;
    }
    co_return true;
}

Task<void> LiveLinks::deliverCandidates(std::shared_ptr<Link> link, std::string payload) {
    const std::string peer = LiveRules::shortId(link->peer.deviceId);
    if (link->invite && invites) {
        std::vector<std::string> lines = CandidatePayload::decode(payload);
        log("candidates x" + std::to_string(lines.size()) + " to " + peer + " (invite)");
        const auto posted = co_await invites->postCandidates(link->invite->inviteId,
                                                             link->invite->negotiationId, std::move(lines));
        if (!posted) {
            log("invite candidates refused for " + peer);
        }
        co_return;
    }
    if (!current) {
        co_return;
    }
    log("candidates to " + peer);
    co_await deliverSignal(current->session, link->peer.deviceId, SignalType::iceCandidate,
                           std::move(payload));
}

bool LiveLinks::hasGoodbye(const std::string& sessionId, const std::string& deviceId) const {
    const auto session = goodbyes.find(sessionId);
    return session != goodbyes.end() && session->second.contains(deviceId);
}

bool LiveLinks::predatesGoodbye(const Signal& signal, const std::string& sessionId) const {
    const auto session = goodbyes.find(sessionId);
    if (session == goodbyes.end()) {
        return false;
    }
    const auto goodbye = session->second.find(signal.fromDeviceId);
    return goodbye != session->second.end() && signal.createdAt < goodbye->second;
}

} // namespace orvi
