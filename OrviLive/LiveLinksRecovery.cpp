// Getting links back: ICE restarts, rebuilds, the signalling window lost and renewed, network
// changes, lingering after the user left a note, and the retries and slow looks of the note's
// connection.
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"
#include "OrviLive/LiveRules.h"

#include <algorithm>

namespace orvi {

Task<void> LiveLinks::recover(std::shared_ptr<Link> link) {
    if (!isCurrent(*link)) {
        if (link->heartbeat) {
            link->heartbeat->cancel();
        }
        co_return;
    }
    signaling->resetConnections();
    if (link->restarted || !link->transport->isOpen()) {
        link->authenticated = false;
        link->outstanding.reset();
        co_await rebuild(std::move(link));
        co_return;
    }
    link->restarted = true;
    link->lastSeenMillis = runtime->now();
    if (signallingGone) {
        const bool renewed = co_await renewWindow();
        if (!renewed) {
            log("still no window to restart ICE through");
        }
    }
    const bool restarted = co_await restartIce(link);
    if (restarted) {
        co_return;
    }
    const bool renewed = co_await renewWindow();
    if (renewed) {
        co_await restartIce(std::move(link));
    }
}

Task<bool> LiveLinks::restartIce(std::shared_ptr<Link> link) {
    if (!current) {
        co_return false;
    }
    if (LiveRules::precedes(me.deviceId, link->peer.deviceId)) {
        const bool offered = co_await offerIceRestart(std::move(link));
        co_return offered;
    }
    log("asking " + LiveRules::shortId(link->peer.deviceId) + " to restart ICE");
    LiveSession session = current->session;
    std::string to = link->peer.deviceId;
    std::string payload(LiveRules::restartIceReason);
    const bool asked =
        co_await deliverSignal(std::move(session), std::move(to), SignalType::bye, std::move(payload));
    co_return asked;
}

Task<bool> LiveLinks::offerIceRestart(std::shared_ptr<Link> link) {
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
    const bool sent = co_await sendLocalDescription(std::move(link), std::move(made->sdp), std::move(session),
                                                    PeerDescription::Kind::offer, std::move(prefix));
    co_return sent;
}

Task<void> LiveLinks::rebuild(std::shared_ptr<Link> link) {
    if (!foreground || !isCurrent(*link)) {
        co_return;
    }
    const std::string deviceId = link->peer.deviceId;
    const std::string peer = LiveRules::shortId(deviceId);
    if (current && goodbyes.has(current->session.sessionId, deviceId)) {
        dropLink(link);
        co_return;
    }
    if (link->heartbeat) {
        link->heartbeat->cancel();
    }
    if (signallingGone) {
        link->close();
        endSession();
        fail(LiveFailure::connectionLost);
        scheduleEnsureRetry(false);
        co_return;
    }
    if (!current) {
        dropLink(link);
        if (links.empty()) {
            endSession();
        }
        co_return;
    }
    dropLink(link);
    const int64_t count = ++rebuilds[deviceId];
    if (count > timing.maxLinkRebuilds) {
        negotiationFailed("could not rebuild the link to " + peer);
        co_return;
    }
    outputs.diagnostics.provenPeers = provenPeers();
    outputs.diagnostics.state =
        outputs.diagnostics.provenPeers.empty() ? ConnectionState::connecting : ConnectionState::connected;
    outputs.diagnostics.failure = LiveFailure::connectionLost;
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
    if (window) {
        window->wake->ring();
    }
    log("rebuilding the link to " + peer);
    LiveSession session = current->session;
    LiveMember member = link->peer;
    // A rebuild mostly runs in a job of the dropped link (its heartbeat, its open watch, its
    // signals), which ends at its next wait: connecting anew goes on in a job of the window.
    if (LiveRules::precedes(me.deviceId, deviceId)) {
        offered.insert(deviceId);
        trackWindowTask(offer(std::move(member), std::move(session)));
        co_return;
    }
    trackWindowTask(askForRebuild(std::move(member), std::move(session)));
}

Task<void> LiveLinks::askForRebuild(LiveMember peer, LiveSession session) {
    const std::string sessionId = session.sessionId;
    std::string to = peer.deviceId;
    std::string payload(LiveRules::resetReason);
    const bool asked =
        co_await deliverSignal(std::move(session), std::move(to), SignalType::bye, std::move(payload));
    if (!asked && links.empty() && current && current->session.sessionId == sessionId) {
        negotiationFailed("could not ask " + LiveRules::shortId(peer.deviceId) + " to rebuild");
    }
}

void LiveLinks::negotiationFailed(const std::string& line) {
    log(line);
    if (anyProven()) {
        signallingGone = true;
        if (job) {
            std::exchange(job, nullptr)->cancel();
        }
        log("negotiation window gone, still connected");
        return;
    }
    endSession();
    fail(LiveFailure::connectionLost);
    scheduleEnsureRetry(false);
}

Task<bool> LiveLinks::renewWindow() {
    if (!current) {
        co_return false;
    }
    std::string conversation = current->session.conversationId;
    std::optional<std::string> note = current->session.noteId;
    auto created = co_await signaling->createSession(std::move(conversation), std::move(note));
    if (!created || !current) {
        co_return false;
    }
    current->session = *created;
    signallingGone = false;
    outputs.diagnostics.sessionId = created->sessionId;
    if (job) {
        job->cancel();
    }
    LiveSession renewed = std::move(*created);
    job = runtime->start(openWindow(std::move(renewed)));
    log("window renewed");
    co_return true;
}

Task<void> LiveLinks::networkChanged(bool available) {
    if (!available) {
        log("network lost");
        co_return;
    }
    signaling->resetConnections();
    if (window) {
        window->roomKick->ring();
    }
    if (links.empty()) {
        if (retryJob) {
            std::exchange(retryJob, nullptr)->cancel();
        }
        scheduleEnsureRetry(true);
        co_return;
    }
    // The handling suspends: links made or dropped meanwhile must not disturb the walk.
    std::vector<std::shared_ptr<Link>> snapshot;
    for (const auto& [deviceId, link] : links) {
        snapshot.push_back(link);
    }
    for (const auto& link : snapshot) {
        if (!current || !link->transport->isOpen()) {
            co_await rebuild(link);
            continue;
        }
        link->restarted = true;
        link->lastSeenMillis = runtime->now();
        log("network changed: restarting ICE to " + LiveRules::shortId(link->peer.deviceId));
        const bool restarted = co_await restartIce(link);
        if (restarted) {
            continue;
        }
        const bool renewed = co_await renewWindow();
        bool again = false;
        if (renewed) {
            again = co_await restartIce(link);
        }
        if (!again) {
            co_await rebuild(link);
        }
    }
}

void LiveLinks::linger() {
    if (lingerJob) {
        return;
    }
    leftAtMillis = runtime->now();
    const bool relayed = std::ranges::any_of(
        links, [](const auto& entry) { return entry.second->relayedPath.value_or(false); });
    lingerJob = runtime->start(lingerOn(relayed ? timing.relayedLinger : timing.directLinger));
}

Task<void> LiveLinks::lingerOn(int64_t lingerTime) {
    while (true) {
        co_await runtime->sleep(timing.lingerCheck);
        if (leftAtMillis == 0) {
            co_return;
        }
        if (!foreground) {
            log("leaving the app ends the connection");
            endSession();
            co_return;
        }
        if (runtime->now() - leftAtMillis >= lingerTime) {
            log("the connection's linger is over");
            endSession();
            co_return;
        }
    }
}

void LiveLinks::scheduleEnsureRetry(bool immediately) {
    if (!lastEnsure) {
        return;
    }
    if (retriesLeft < 1) {
        log("the retry budget is spent; looking slowly from here");
        lookSlowly(lastEnsure->conversationId, lastEnsure->noteId);
        return;
    }
    --retriesLeft;
    const int64_t attempt = timing.ensureRetries - retriesLeft;
    const int64_t wait = immediately ? 0 : LiveRules::retryDelay(attempt, timing);
    if (retryJob) {
        retryJob->cancel();
    }
    retryJob = runtime->start(retryEnsure(wait, *lastEnsure));
}

Task<void> LiveLinks::retryEnsure(int64_t wait, EnsureRequest request) {
    co_await runtime->sleep(wait);
    retryJob.reset();
    // A note left while its retry waited is nobody's to open a session for.
    if (foreground && viewingNoteId == request.noteId) {
        log("trying again");
        ensure(request.conversationId, request.noteId);
    }
}

void LiveLinks::lookSlowly(const std::string& conversationId, const std::string& noteId) {
    if (slowLookJob) {
        return;
    }
    slowLookJob = runtime->start(slowLooks(EnsureRequest{conversationId, noteId}));
}

Task<void> LiveLinks::slowLooks(EnsureRequest request) {
    const int64_t looks = timing.slowLooks;
    for (int64_t look = 1; look <= looks; ++look) {
        if (look == looks) {
            log("the last slow look for this note comes next");
        }
        co_await runtime->sleep(timing.slowLookInterval);
        // A connection job that has returned no longer counts as running.
        if (!foreground || viewingNoteId != request.noteId || (job && !job->isFinished()) || anyProven()) {
            break;
        }
        retriesLeft = timing.ensureRetries;
        log("looking again for this note (" + std::to_string(look) + " of " + std::to_string(looks) + ")");
        ensure(request.conversationId, request.noteId);
    }
    slowLookJob.reset();
}

} // namespace orvi
