#include "OrviLive/LiveSignalDelivery.h"

#include "OrviCore/Live/CandidatePayload.h"
#include "OrviLive/Doorbell.h"
#include "OrviLive/LiveRules.h"

namespace orvi::liveLinks {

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

Task<bool> SignalDelivery::deliver(LiveSession session, std::string toDeviceId, SignalType type,
                                   std::string payload) {
    const auto& current = reads.current;
    const std::string sessionId = current ? current->session.sessionId : session.sessionId;
    if (reads.signaling->sendInRoom(sessionId, toDeviceId, type, payload)) {
        co_return true;
    }
    const auto accepted = std::make_shared<bool>(false);
    const auto answered = Doorbell::make(reads.runtime);
    const auto post = reads.runtime.start(
        postAndRing(reads.signaling, sessionId, toDeviceId, type, payload, accepted, answered));
    const bool inTime = co_await answered->wait(reads.timing.signalPostTimeout);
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

Task<void> SignalDelivery::deliverCandidates(std::shared_ptr<Link> link, std::string payload) {
    const std::string peer = LiveRules::shortId(link->peer.deviceId);
    if (link->invite && reads.invites) {
        std::vector<std::string> lines = CandidatePayload::decode(payload);
        log("candidates x" + std::to_string(lines.size()) + " to " + peer + " (invite)");
        const auto posted = co_await reads.invites->postCandidates(
            link->invite->inviteId, link->invite->negotiationId, std::move(lines));
        if (!posted) {
            log("invite candidates refused for " + peer);
        }
        co_return;
    }
    if (!reads.current) {
        co_return;
    }
    log("candidates to " + peer);
    co_await deliver(reads.current->session, link->peer.deviceId, SignalType::iceCandidate,
                     std::move(payload));
}

} // namespace orvi::liveLinks
