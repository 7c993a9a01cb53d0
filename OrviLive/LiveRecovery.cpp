#include "OrviLive/LiveRecovery.h"

#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"
#include "OrviLive/LiveNoteFollowing.h"
#include "OrviLive/LiveOffers.h"
#include "OrviLive/LivePeerLinks.h"
#include "OrviLive/LiveRooms.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/LiveSessions.h"
#include "OrviLive/LiveSignalDelivery.h"
#include "OrviLive/LiveStatus.h"

namespace orvi::liveLinks {

Task<void> Recovery::recover(std::shared_ptr<Link> link) {
    if (!uses.links.isCurrent(*link)) {
        if (link->heartbeat) {
            link->heartbeat->cancel();
        }
        co_return;
    }
    uses.setup.signaling->resetConnections();
    if (link->restarted || !link->transport->isOpen()) {
        link->authenticated = false;
        link->outstanding.reset();
        co_await rebuild(std::move(link));
        co_return;
    }
    link->restarted = true;
    link->lastSeenMillis = uses.runtime.now();
    if (uses.sessions.signallingGone) {
        const bool renewed = co_await uses.sessions.renewWindow();
        if (!renewed) {
            log("still no window to restart ICE through");
        }
    }
    const bool restarted = co_await restartIce(link);
    if (restarted) {
        co_return;
    }
    const bool renewed = co_await uses.sessions.renewWindow();
    if (renewed) {
        co_await restartIce(std::move(link));
    }
}

Task<bool> Recovery::restartIce(std::shared_ptr<Link> link) {
    const std::optional<Current>& current = uses.sessions.current;
    if (!current) {
        co_return false;
    }
    if (LiveRules::precedes(uses.setup.me.deviceId, link->peer.deviceId)) {
        const bool offered = co_await offerIceRestart(std::move(link));
        co_return offered;
    }
    log("asking " + LiveRules::shortId(link->peer.deviceId) + " to restart ICE");
    LiveSession session = current->session;
    std::string to = link->peer.deviceId;
    std::string payload(LiveRules::restartIceReason);
    const bool asked =
        co_await uses.signals.deliver(std::move(session), std::move(to), SignalType::bye, std::move(payload));
    co_return asked;
}

Task<bool> Recovery::offerIceRestart(std::shared_ptr<Link> link) {
    const std::optional<Current>& current = uses.sessions.current;
    if (!current) {
        co_return false;
    }
    link->transport->restartIce();
    auto made = co_await link->transport->makeOffer();
    if (!made) {
        co_return false;
    }
    link->descriptionSent = false;
    PeerDescription local = *made;
    const bool applied = co_await link->transport->setLocalDescription(std::move(local));
    if (!applied || !current) {
        co_return false;
    }
    log("restarting ICE to " + LiveRules::shortId(link->peer.deviceId));
    LiveSession session = current->session;
    std::string prefix(LiveRules::restartPrefix);
    const bool sent =
        co_await uses.offers.sendLocalDescription(std::move(link), std::move(made->sdp), std::move(session),
                                                  PeerDescription::Kind::offer, std::move(prefix));
    co_return sent;
}

Task<void> Recovery::rebuild(std::shared_ptr<Link> link) {
    const Sessions& sessions = uses.sessions;
    const std::optional<Current>& current = sessions.current;
    const Links& links = uses.links.byDevice;
    Outputs& outputs = uses.outputs;
    if (!uses.note.foreground || !uses.links.isCurrent(*link)) {
        co_return;
    }
    const std::string deviceId = link->peer.deviceId;
    const std::string peer = LiveRules::shortId(deviceId);
    if (current && uses.goodbyes.has(current->session.sessionId, deviceId)) {
        uses.links.dropLink(link);
        co_return;
    }
    if (link->heartbeat) {
        link->heartbeat->cancel();
    }
    if (sessions.signallingGone) {
        link->close();
        uses.sessions.endSession();
        uses.status.fail(LiveFailure::connectionLost);
        uses.note.scheduleEnsureRetry(false);
        co_return;
    }
    if (!current) {
        uses.links.dropLink(link);
        if (links.empty()) {
            uses.sessions.endSession();
        }
        co_return;
    }
    uses.links.dropLink(link);
    const int64_t count = ++rebuilds[deviceId];
    if (count > uses.timing.maxLinkRebuilds) {
        uses.sessions.negotiationFailed("could not rebuild the link to " + peer);
        co_return;
    }
    outputs.diagnostics.provenPeers = uses.links.provenPeers();
    outputs.diagnostics.state =
        outputs.diagnostics.provenPeers.empty() ? ConnectionState::connecting : ConnectionState::connected;
    outputs.diagnostics.failure = LiveFailure::connectionLost;
    outputs.diagnosticsOut.send(outputs.diagnostics);
    uses.rooms.publishPeers();
    if (sessions.window) {
        sessions.window->wake->ring();
    }
    log("rebuilding the link to " + peer);
    LiveSession session = current->session;
    LiveMember member = link->peer;
    // A rebuild mostly runs in a job of the dropped link (its heartbeat, its open watch, its
    // signals), which ends at its next wait: connecting anew goes on in a job of the window.
    if (LiveRules::precedes(uses.setup.me.deviceId, deviceId)) {
        uses.offers.offered.insert(deviceId);
        uses.sessions.trackWindowTask(uses.offers.offer(std::move(member), std::move(session)));
        co_return;
    }
    uses.sessions.trackWindowTask(askForRebuild(std::move(member), std::move(session)));
}

Task<void> Recovery::askForRebuild(LiveMember peer, LiveSession session) {
    const std::optional<Current>& current = uses.sessions.current;
    const std::string sessionId = session.sessionId;
    std::string to = peer.deviceId;
    std::string payload(LiveRules::resetReason);
    const bool asked =
        co_await uses.signals.deliver(std::move(session), std::move(to), SignalType::bye, std::move(payload));
    if (!asked && uses.links.byDevice.empty() && current && current->session.sessionId == sessionId) {
        uses.sessions.negotiationFailed("could not ask " + LiveRules::shortId(peer.deviceId) + " to rebuild");
    }
}

Task<void> Recovery::networkChanged(bool available) {
    const Sessions& sessions = uses.sessions;
    const Links& links = uses.links.byDevice;
    if (!available) {
        log("network lost");
        co_return;
    }
    uses.setup.signaling->resetConnections();
    if (sessions.window) {
        sessions.window->roomKick->ring();
    }
    if (links.empty()) {
        uses.note.retryNow();
        co_return;
    }
    // The handling suspends: links made or dropped meanwhile must not disturb the walk.
    std::vector<std::shared_ptr<Link>> snapshot;
    for (const auto& [deviceId, link] : links) {
        snapshot.push_back(link);
    }
    for (const auto& link : snapshot) {
        if (!sessions.current || !link->transport->isOpen()) {
            co_await rebuild(link);
            continue;
        }
        link->restarted = true;
        link->lastSeenMillis = uses.runtime.now();
        log("network changed: restarting ICE to " + LiveRules::shortId(link->peer.deviceId));
        const bool restarted = co_await restartIce(link);
        if (restarted) {
            continue;
        }
        const bool renewed = co_await uses.sessions.renewWindow();
        bool again = false;
        if (renewed) {
            again = co_await restartIce(link);
        }
        if (!again) {
            co_await rebuild(link);
        }
    }
}

} // namespace orvi::liveLinks
