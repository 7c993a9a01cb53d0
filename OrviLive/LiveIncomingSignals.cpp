#include "OrviLive/LiveIncomingSignals.h"

#include "OrviCore/Live/CandidatePayload.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"
#include "OrviLive/LiveOffers.h"
#include "OrviLive/LivePeerLinks.h"
#include "OrviLive/LiveRecovery.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/LiveSessions.h"

#include <algorithm>

namespace orvi::liveLinks {

struct IncomingSignals::ApplyStep {
    bool finished = false;
    std::vector<std::shared_ptr<Doorbell>> waiting;

    void finish() {
        finished = true;
        for (const auto& bell : std::exchange(waiting, {})) {
            bell->ring();
        }
    }

    // Marks the step finished however its job ends, cancelled included, so that its successor goes on.
    struct Finishes {
        std::shared_ptr<ApplyStep> step;
        ~Finishes() { step->finish(); }
    };
};

Task<void> IncomingSignals::applyInOrder(Signal signal, std::shared_ptr<Window> in) {
    std::shared_ptr<ApplyStep> predecessor = std::exchange(applyTail, std::make_shared<ApplyStep>());
    std::shared_ptr<ApplyStep> step = applyTail;
    std::erase_if(applyJobs, [](const auto& job) { return job->isFinished() || job->isCancelled(); });
    applyJobs.push_back(
        uses.runtime.start(applyAfter(std::move(predecessor), step, std::move(signal), std::move(in))));
    if (!step->finished) {
        const auto done = Doorbell::make(uses.runtime);
        step->waiting.push_back(done);
        co_await done->wait(std::nullopt);
    }
}

Task<void> IncomingSignals::applyAfter(std::shared_ptr<ApplyStep> predecessor,
                                       std::shared_ptr<ApplyStep> step, Signal signal,
                                       std::shared_ptr<Window> in) {
    const ApplyStep::Finishes finishes{std::move(step)};
    if (predecessor && !predecessor->finished) {
        const auto done = Doorbell::make(uses.runtime);
        predecessor->waiting.push_back(done);
        co_await done->wait(std::nullopt);
    }
    co_await applySignal(std::move(signal), std::move(in));
}

Task<void> IncomingSignals::applySignal(Signal signal, std::shared_ptr<Window> in) {
    if (!in->appliedSet.insert(signal.messageId).second) {
        co_return;
    }
    if (static_cast<int64_t>(in->applied.size()) >= uses.timing.rememberedSignals) {
        in->appliedSet.erase(in->applied.front());
        in->applied.erase(in->applied.begin());
    }
    in->applied.push_back(signal.messageId);
    co_await dispatchSignal(std::move(signal), std::move(in));
}

Task<void> IncomingSignals::dispatchSignal(Signal signal, std::shared_ptr<Window> in) {
    const Links& links = uses.links.byDevice;
    const Sessions& sessions = uses.sessions;
    const std::optional<Current>& current = sessions.current;
    if (signal.fromDeviceId == uses.setup.me.deviceId) {
        co_return;
    }
    const std::string& sessionId = in->session.sessionId;
    const std::string sender = LiveRules::shortId(signal.fromDeviceId);
    const auto forgetGoodbye = [&] { goodbyes.forget(sessionId, signal.fromDeviceId); };
    switch (signal.type) {
    case SignalType::offer: {
        if (goodbyes.predate(signal, sessionId)) {
            log("offer from " + sender + " predates its goodbye");
            co_return;
        }
        forgetGoodbye();
        if (current && current->session.sessionId == sessionId &&
            (sessions.switchingWindowId.empty() || sessions.switchingWindowId == sessionId)) {
            co_await handleOffer(std::move(signal), std::move(in));
        } else {
            log("offer for another window dropped");
        }
        co_return;
    }
    case SignalType::answer: {
        if (goodbyes.predate(signal, sessionId)) {
            log("answer from " + sender + " predates its goodbye");
            co_return;
        }
        forgetGoodbye();
        const auto found = links.find(signal.fromDeviceId);
        if (found == links.end()) {
            log("answer from an unknown device dropped");
            co_return;
        }
        const auto link = found->second;
        const auto restart = LiveRules::restartPayload(signal.payload);
        // A restart answer that comes after its link was rebuilt answers the connection that went,
        // not the new link's offer: applied there, it would pair the new link with the old one.
        bool applied = false;
        if (restart.has_value() == link->restartOffered) {
            PeerDescription answer{PeerDescription::Kind::answer, restart.value_or(signal.payload)};
            applied = co_await link->transport->setRemoteDescription(std::move(answer));
        }
        if (!applied) {
            log("answer from " + sender + " was not expected");
        } else if (restart) {
            log("restart answer applied");
        } else {
            log("answer from " + sender + " applied");
        }
        co_return;
    }
    case SignalType::iceCandidate: {
        const auto found = links.find(signal.fromDeviceId);
        if (found == links.end()) {
            log("signal from an unknown device dropped");
            co_return;
        }
        bool anyParsed = false;
        for (const std::string& line : CandidatePayload::decode(signal.payload)) {
            auto candidate = CandidatePayload::parse(line);
            if (!candidate) {
                continue;
            }
            anyParsed = true;
            if (auto type = LiveRules::candidateType(candidate->candidate); type && !type->empty()) {
                uses.outputs.diagnostics.remoteCandidateTypes.insert(std::move(*type));
            }
            found->second->transport->addCandidate(std::move(candidate->sdpMid), candidate->sdpMLineIndex,
                                                   std::move(candidate->candidate));
        }
        if (!anyParsed) {
            log("undecodable candidate dropped");
        }
        co_return;
    }
    case SignalType::bye:
        // A goodbye in the room of a session this device has moved on from says nothing of the links
        // of the current one: it could take the link of an invitation on its way to the same device.
        if (current && current->session.sessionId == sessionId) {
            co_await handleBye(std::move(signal), std::move(in));
        } else {
            log("goodbye for another window dropped");
        }
        co_return;
    }
}

Task<void> IncomingSignals::handleOffer(Signal signal, std::shared_ptr<Window> in) {
    const Links& links = uses.links.byDevice;
    const std::optional<Current>& current = uses.sessions.current;
    const std::string deviceId = signal.fromDeviceId;
    const std::string peer = LiveRules::shortId(deviceId);
    const auto restart = LiveRules::restartPayload(signal.payload);
    if (const auto found = links.find(deviceId); found != links.end()) {
        const auto link = found->second;
        if (restart) {
            std::string sdp = *restart;
            co_await answerRestart(link, std::move(sdp), std::move(in));
            co_return;
        }
        const int64_t age = uses.runtime.now() - link->offeredAtMillis;
        // An invitation's offer reaches the peer only if it takes the invitation up: an offer in the
        // session means it came by itself and never sees ours, which then would stand in vain.
        if (!link->proven() && !link->invite && link->transport->hasLocalOffer() &&
            LiveRules::precedes(uses.setup.me.deviceId, deviceId)) {
            if (LiveRules::offerStands(age, uses.timing)) {
                log("both offered; ours to " + peer + " stands");
                co_return;
            }
            log("ours to " + peer + " went unanswered for " + std::to_string(age) + "ms, so theirs stands");
        }
        log("replacing the link to " + peer);
        uses.links.dropLink(link);
    } else if (restart) {
        log("restart from an unknown device dropped");
        co_return;
    }

    auto known = in->knownMembers.find(deviceId);
    if (known == in->knownMembers.end()) {
        std::string sessionId = in->session.sessionId;
        const auto reread = co_await uses.setup.signaling->session(std::move(sessionId));
        const auto member = !reread ? reread->members.end()
                                    : std::ranges::find(reread->members, deviceId, &LiveMember::deviceId);
        if (!reread || member == reread->members.end()) {
            log("offer from a device that has not joined dropped");
            co_return;
        }
        known = in->knownMembers.insert_or_assign(deviceId, *member).first;
    }
    if (!current || current->session.sessionId != in->session.sessionId || links.contains(deviceId)) {
        co_return;
    }
    const auto link = uses.links.makeLink(known->second, nullptr, std::nullopt);
    uses.offers.offered.insert(deviceId);
    PeerDescription remote{PeerDescription::Kind::offer, signal.payload};
    if (const bool set = co_await link->transport->setRemoteDescription(std::move(remote)); !set) {
        log("could not answer " + peer);
        co_return;
    }
    auto answer = co_await link->transport->makeAnswer();
    if (!answer) {
        log("could not answer " + peer);
        co_return;
    }
    link->descriptionSent = false;
    if (!uses.links.isCurrent(*link)) {
        co_return;
    }
    PeerDescription local = *answer;
    if (const bool set = co_await link->transport->setLocalDescription(std::move(local)); !set) {
        co_return;
    }
    LiveSession session = in->session;
    std::string noPrefix;
    co_await uses.offers.sendLocalDescription(link, std::move(answer->sdp), std::move(session),
                                              PeerDescription::Kind::answer, std::move(noPrefix));
}

Task<void> IncomingSignals::answerRestart(std::shared_ptr<Link> link, std::string sdp,
                                          std::shared_ptr<Window> in) {
    const std::string peer = LiveRules::shortId(link->peer.deviceId);
    PeerDescription remote{PeerDescription::Kind::offer, std::move(sdp)};
    if (const bool set = co_await link->transport->setRemoteDescription(std::move(remote)); !set) {
        log("could not answer " + peer + "'s restart");
        co_return;
    }
    auto answer = co_await link->transport->makeAnswer();
    if (!answer) {
        log("could not answer " + peer + "'s restart");
        co_return;
    }
    link->descriptionSent = false;
    PeerDescription local = *answer;
    if (const bool set = co_await link->transport->setLocalDescription(std::move(local)); !set) {
        co_return;
    }
    link->restarted = true;
    link->lastSeenMillis = uses.runtime.now();
    log("restarting ICE for " + peer);
    LiveSession session = in->session;
    std::string prefix(LiveRules::restartPrefix);
    co_await uses.offers.sendLocalDescription(std::move(link), std::move(answer->sdp), std::move(session),
                                              PeerDescription::Kind::answer, std::move(prefix));
}

Task<void> IncomingSignals::handleBye(Signal signal, std::shared_ptr<Window> in) {
    const Links& links = uses.links.byDevice;
    const std::shared_ptr<Window>& window = uses.sessions.window;
    const std::string deviceId = signal.fromDeviceId;
    const std::string peer = LiveRules::shortId(deviceId);
    const std::string& sessionId = in->session.sessionId;
    const auto found = links.find(deviceId);
    const std::shared_ptr<Link> link = found == links.end() ? nullptr : found->second;
    const auto forgetGoodbye = [&] { goodbyes.forget(sessionId, deviceId); };
    // The peer waits for this device to offer anew: the offer rule has to consider it afresh,
    // delayed offer included, or neither side would offer again.
    const auto dropAndLookAgain = [&] {
        uses.links.dropLink(link);
        uses.offers.offered.erase(deviceId);
        if (window) {
            window->lateOffers.erase(deviceId);
            window->wake->ring();
        }
    };
    const bool young = link && uses.runtime.now() - link->createdAtMillis < uses.timing.resetGrace;
    if (signal.payload == LiveRules::resetReason) {
        forgetGoodbye();
        if (!link) {
            co_return;
        }
        if (young) {
            log("already rebuilding " + peer);
        } else {
            log(peer + " asked for a rebuild");
            dropAndLookAgain();
        }
        co_return;
    }
    if (signal.payload == LiveRules::restartIceReason) {
        forgetGoodbye();
        if (!link) {
            co_return;
        }
        if (young) {
            log("already rebuilding " + peer);
        } else if (link->restarted) {
            log("already restarting ICE to " + peer);
        } else if (link->transport->isOpen()) {
            link->restarted = true;
            link->lastSeenMillis = uses.runtime.now();
            co_await uses.recovery.offerIceRestart(link);
        } else {
            dropAndLookAgain();
        }
        co_return;
    }
    goodbyes.record(sessionId, deviceId, signal.createdAt);
    log("peer " + peer + " left");
    uses.offers.offered.erase(deviceId);
    if (link) {
        uses.links.dropLink(link);
    }
}

void IncomingSignals::nudged(const std::string& sessionId, const std::string& fromDeviceId) {
    const Sessions& sessions = uses.sessions;
    goodbyes.forget(sessionId, fromDeviceId);
    if (!sessions.current || sessions.current->session.sessionId != sessionId) {
        return;
    }
    log("nudged by " + LiveRules::shortId(fromDeviceId));
    if (sessions.window) {
        sessions.window->wake->ring();
    }
}

void IncomingSignals::cancelJobs() {
    for (const auto& job : applyJobs) {
        job->cancel();
    }
}

} // namespace orvi::liveLinks
