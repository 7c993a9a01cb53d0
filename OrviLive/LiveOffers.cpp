#include "OrviLive/LiveOffers.h"

#include "OrviCore/Live/CandidatePayload.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"
#include "OrviLive/LivePeerLinks.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/LiveSessions.h"
#include "OrviLive/LiveSignalDelivery.h"

namespace orvi::liveLinks {

void Offers::considerOffering(const LiveMember& member, const std::shared_ptr<Window>& in,
                              bool wasHereFirst) {
    const std::string& deviceId = member.deviceId;
    if (uses.goodbyes.has(in->session.sessionId, deviceId)) {
        return;
    }
    if (uses.links.byDevice.contains(deviceId)) {
        offered.insert(deviceId);
        return;
    }
    if (offered.contains(deviceId)) {
        return;
    }
    if (wasHereFirst) {
        offered.insert(deviceId);
        log("offering to " + LiveRules::shortId(deviceId) + ", who was here first");
        LiveSession session = in->session;
        LiveMember to = member;
        uses.sessions.trackWindowTask(offer(std::move(to), std::move(session)));
        return;
    }
    if (LiveRules::precedes(uses.me.deviceId, deviceId) && in->lateOffers.insert(deviceId).second) {
        LiveMember to = member;
        std::shared_ptr<Window> later = in;
        uses.sessions.trackWindowTask(delayedOffer(std::move(to), std::move(later)));
    }
}

Task<void> Offers::delayedOffer(LiveMember member, std::shared_ptr<Window> in) {
    co_await uses.runtime.sleep(uses.timing.arrivalOfferGrace);
    co_await offerIfStillSilent(std::move(member), std::move(in));
}

Task<void> Offers::offerIfStillSilent(LiveMember member, std::shared_ptr<Window> in) {
    if (const bool stop = co_await jobCancelled(); stop) {
        co_return;
    }
    const std::string deviceId = member.deviceId;
    const std::optional<Current>& current = uses.sessions.current;
    if (uses.links.byDevice.contains(deviceId) || offered.contains(deviceId) || !current ||
        current->session.sessionId != in->session.sessionId) {
        co_return;
    }
    offered.insert(deviceId);
    log("offering to " + LiveRules::shortId(deviceId) + ", who has not offered");
    LiveSession session = in->session;
    co_await offer(std::move(member), std::move(session));
}

Task<void> Offers::offer(LiveMember member, LiveSession session) {
    const std::string& sessionId = session.sessionId;
    const std::string peer = LiveRules::shortId(member.deviceId);
    Sessions& sessions = uses.sessions;
    const Goodbyes& goodbyes = uses.goodbyes;
    const auto sameSession = [&] {
        return sessions.current && sessions.current->session.sessionId == sessionId;
    };
    if (goodbyes.has(sessionId, member.deviceId) ||
        (!sessions.switchingWindowId.empty() && sessions.switchingWindowId != sessionId) || !sameSession()) {
        co_return;
    }
    const auto link = uses.links.makeLink(member, nullptr, std::nullopt);
    if (sessions.window) {
        sessions.window->wake->ring();
    }
    auto made = co_await link->transport->makeOffer();
    if (!made) {
        log("could not make an offer");
        co_return;
    }
    link->descriptionSent = false;
    PeerDescription local = *made;
    const bool applied = co_await link->transport->setLocalDescription(std::move(local));
    if (!applied) {
        log("could not set our offer");
        co_return;
    }
    if (goodbyes.has(sessionId, member.deviceId)) {
        log(peer + " left while we gathered");
        uses.links.dropLink(link);
        co_return;
    }
    if (!sameSession()) {
        co_return;
    }
    std::string noPrefix;
    const bool sent = co_await sendLocalDescription(link, std::move(made->sdp), session,
                                                    PeerDescription::Kind::offer, std::move(noPrefix));
    if (!sent && uses.links.byDevice.empty() && sameSession()) {
        sessions.negotiationFailed("could not offer to " + peer);
    }
}

Task<bool> Offers::sendLocalDescription(std::shared_ptr<Link> link, std::string sdp, LiveSession session,
                                        PeerDescription::Kind kind, std::string prefix) {
    const std::string peer = LiveRules::shortId(link->peer.deviceId);
    if (!link->transport->gatheringComplete() && uses.timing.descriptionGather >= 1) {
        for (int64_t waited = 0;
             waited < uses.timing.descriptionGather && !link->transport->gatheringComplete();
             waited += uses.timing.descriptionGatherTick) {
            co_await uses.runtime.sleep(uses.timing.descriptionGatherTick);
        }
    }
    if (!uses.links.isCurrent(*link)) {
        log("their offer replaced ours to " + peer);
        co_return true;
    }
    const auto local = link->transport->localDescription();
    const std::string text = local ? local->sdp : sdp;
    if (kind == PeerDescription::Kind::offer) {
        link->offeredAtMillis = uses.runtime.now();
        link->restartOffered = prefix == LiveRules::restartPrefix;
    }
    const SignalType type = kind == PeerDescription::Kind::offer ? SignalType::offer : SignalType::answer;
    std::string to = link->peer.deviceId;
    std::string payload = prefix + text;
    const bool posted = co_await uses.signals.deliver(session, std::move(to), type, std::move(payload));
    link->descriptionSent = true;
    const auto carried = LiveRules::candidateCount(text);
    std::vector<std::string> follow;
    if (carried < static_cast<int64_t>(link->heldCandidates.size())) {
        follow.assign(link->heldCandidates.begin() + carried, link->heldCandidates.end());
    }
    link->heldCandidates.clear();
    log("description to " + peer + " carried " + std::to_string(carried) + " candidates, " +
        std::to_string(follow.size()) + " follow");
    if (posted && !follow.empty()) {
        std::string again = link->peer.deviceId;
        std::string candidates = CandidatePayload::encode(follow);
        co_await uses.signals.deliver(std::move(session), std::move(again), SignalType::iceCandidate,
                                      std::move(candidates));
        co_return true;
    }
    co_return posted;
}

} // namespace orvi::liveLinks
