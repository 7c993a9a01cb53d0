#include "OrviLive/LiveSessions.h"

#include "OrviLive/LiveIncomingSignals.h"
#include "OrviLive/LiveInvitations.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"
#include "OrviLive/LiveNoteFollowing.h"
#include "OrviLive/LiveOffers.h"
#include "OrviLive/LivePeerLinks.h"
#include "OrviLive/LiveRecovery.h"
#include "OrviLive/LiveRooms.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/LiveStatus.h"

#include <algorithm>

namespace orvi::liveLinks {

namespace {

// The session is gone for good: polling it again cannot help.
bool sessionGone(const LiveSignalingError& error) {
    if (const auto* service = error.as<LiveSignalingError::Service>()) {
        return service->status == 403 || service->status == 404 || service->status == 410;
    }
    return error.as<LiveSignalingError::NotFound>() || error.as<LiveSignalingError::SignedOut>();
}

size_t urlCount(const IceConfiguration& ice) {
    size_t count = 0;
    for (const LiveIceServer& server : ice.servers) {
        count += server.urls.size();
    }
    return count;
}

// Detached work: it holds its own references and never touches the engine; failures are dropped.
Task<void> postGoodbye(std::shared_ptr<LiveSignaling> signaling, std::string sessionId,
                       std::string deviceId) {
    co_await signaling->postSignal(std::move(sessionId), std::move(deviceId), SignalType::bye, "bye");
}

} // namespace

Task<void> Sessions::openSession(std::string conversationId, std::optional<std::string> noteId,
                                 std::optional<std::string> joinSessionId, std::optional<LiveSession> session,
                                 bool relayOnly) {
    const std::shared_ptr<LiveSignaling>& signaling = uses.setup.signaling;
    if (!session) {
        SignalingResult<LiveSession> obtained =
            std::unexpected(LiveSignalingError{LiveSignalingError::Other{}});
        if (joinSessionId) {
            std::string id = *joinSessionId;
            obtained = co_await signaling->joinSession(std::move(id));
        } else {
            std::string conversation = conversationId;
            std::optional<std::string> note = noteId;
            obtained = co_await signaling->createSession(std::move(conversation), std::move(note));
        }
        if (!obtained) {
            if (const bool stop = co_await jobCancelled(); stop) {
                co_return;
            }
            log("signalling refused");
            switchingWindowId.clear();
            startingNoteId.reset();
            uses.status.fail(LiveFailure::signallingUnavailable);
            uses.note.scheduleEnsureRetryFor(noteId);
            co_return;
        }
        session = std::move(*obtained);
    }
    if (const bool stop = co_await jobCancelled(); stop) {
        co_return;
    }
    sessionNoteId = session->noteId.value_or("");
    startingNoteId.reset();
    uses.rooms.id = session->roomId.value_or("");
    uses.note.stopLingering();
    uses.outputs.diagnostics.sessionId = session->sessionId;
    log("session " + session->sessionId + " (" + (joinSessionId ? "joined" : "opened") + ", " +
        std::to_string(static_cast<int64_t>(session->members.size()) - 1) +
        " already here) note=" + session->noteId.value_or("-"));

    IceConfiguration ice;
    if (LiveRules::canReuseIce(cachedIce, uses.runtime.now(), uses.timing)) {
        ice = *cachedIce;
    } else {
        std::string sessionId = session->sessionId;
        auto fetched = co_await signaling->iceConfiguration(std::move(sessionId));
        if (!fetched) {
            if (const bool stop = co_await jobCancelled(); stop) {
                co_return;
            }
            log("no ICE configuration");
            uses.status.fail(LiveFailure::iceUnavailable);
            co_return;
        }
        cachedIce = *fetched;
        ice = std::move(*fetched);
    }
    if (const bool stop = co_await jobCancelled(); stop) {
        co_return;
    }
    log("ICE: " + std::to_string(urlCount(ice)) + " urls, relayOnly=" + (relayOnly ? "true" : "false") +
        ", good for " + std::to_string((ice.expiresAt - uses.runtime.now()) / 1000) + "s");

    current = Current{.session = *session,
                      .ice = std::move(ice),
                      .relayOnly = relayOnly,
                      .conversationId = conversationId,
                      .noteId = noteId};
    switchingWindowId.clear();
    for (const auto& [deviceId, link] : uses.links.byDevice) {
        if (link->proven()) {
            uses.rooms.invite(*link);
        }
    }
    LiveSession opened = std::move(*session);
    co_await openWindow(std::move(opened));
}

Task<void> Sessions::openWindow(LiveSession session) {
    const std::string& myDeviceId = uses.setup.me.deviceId;
    const auto opened = std::make_shared<Window>(
        session, LiveRules::cursorStart(session.serverTimeMillis, uses.timing), myDeviceId, uses.runtime);
    window = opened;
    for (const LiveMember& member : session.members) {
        if (member.deviceId != myDeviceId) {
            uses.offers.considerOffering(member, opened, true);
        }
    }
    const auto room = uses.runtime.start(followRoom(opened));
    windowTasks.push_back(room);
    if (uses.setup.invites) {
        std::shared_ptr<Window> inviting = opened;
        trackWindowTask(uses.invitations.considerInviting(std::move(inviting)));
    }
    const int64_t peerDeadline = uses.runtime.monotonicMillis() + uses.timing.peerWait;
    if (const bool stop = co_await jobCancelled(); stop) {
        room->cancel();
        co_return;
    }
    Outputs& outputs = uses.outputs;
    const Links& links = uses.links.byDevice;
    const std::string& sessionId = opened->session.sessionId;
    while (true) {
        std::string id = sessionId;
        auto synced = co_await uses.setup.signaling->sync(std::move(id), LiveRules::stepBack(opened->cursor));
        if (const bool stop = co_await jobCancelled(); stop) {
            room->cancel();
            co_return;
        }
        if (!synced) {
            if (sessionGone(synced.error())) {
                log("session sync stopped");
                room->cancel();
                negotiationFailed("session gone");
                co_return;
            }
            log("session sync retrying");
        } else {
            for (const LiveMember& member : synced->session.members) {
                opened->knownMembers.insert_or_assign(member.deviceId, member);
            }
            for (Signal& signal : synced->signals) {
                opened->cursor = std::max(opened->cursor, signal.createdAt);
                co_await uses.incoming.applyInOrder(std::move(signal), opened);
            }
            if (!current || current->session.sessionId != sessionId) {
                room->cancel();
                co_return;
            }
            for (const LiveMember& member : synced->session.members) {
                if (member.deviceId == myDeviceId) {
                    continue;
                }
                opened->peerSeen = true;
                if (outputs.diagnostics.state == ConnectionState::signaling) {
                    outputs.diagnostics.state = ConnectionState::connecting;
                    outputs.diagnosticsOut.send(outputs.diagnostics);
                    uses.rooms.publishPeers();
                }
                uses.offers.considerOffering(member, opened, opened->arrivedWith.contains(member.deviceId));
            }
        }
        if (!opened->peerSeen && uses.runtime.monotonicMillis() >= peerDeadline) {
            log("nobody joined");
            uses.status.fail(LiveFailure::peerNeverJoined);
            uses.note.scheduleEnsureRetry(false);
            room->cancel();
            co_return;
        }
        std::optional<int64_t> timeout;
        if (links.empty()) {
            timeout = uses.timing.idlePollInterval;
        } else if (!std::ranges::all_of(links, [](const auto& entry) { return entry.second->proven(); })) {
            timeout = opened->roomOpen ? uses.timing.roomSafetyPoll : uses.timing.pollInterval;
        }
        co_await opened->wake->wait(timeout);
        if (const bool stop = co_await jobCancelled(); stop) {
            room->cancel();
            co_return;
        }
    }
}

std::shared_ptr<Job> Sessions::trackWindowTask(Task<void> body) {
    std::erase_if(windowTasks, [](const auto& task) { return task->isCancelled(); });
    return windowTasks.emplace_back(uses.runtime.start(std::move(body)));
}

void Sessions::trackEndingPost(Task<void> body) {
    std::erase_if(endingPosts, [](const auto& post) { return post->isFinished(); });
    endingPosts.push_back(uses.runtime.start(std::move(body)));
}

Task<void> Sessions::followRoom(std::shared_ptr<Window> in) {
    const std::string sessionId = in->session.sessionId;
    int64_t backoff = uses.timing.roomRetryMin;
    const auto stillCurrent = [&] { return current && current->session.sessionId == sessionId; };
    if (!stillCurrent()) {
        co_return;
    }
    while (true) {
        std::string id = sessionId;
        AsyncStream<RoomEvent> events = uses.setup.signaling->roomEvents(std::move(id));
        int lastClose = RoomEvent::closeAbnormal;
        while (auto event = co_await events.next()) {
            if (const auto* present = event->as<RoomEvent::Present>()) {
                in->roomOpen = true;
                log("room open, " + std::to_string(present->deviceIds.size()) + " listening");
                backoff = uses.timing.roomRetryMin;
            } else if (const auto* arrived = event->as<RoomEvent::Arrived>()) {
                in->knownMembers.insert_or_assign(arrived->member.deviceId, arrived->member);
                log(LiveRules::shortId(arrived->member.deviceId) + " arrived");
                in->wake->ring();
            } else if (const auto* left = event->as<RoomEvent::Left>()) {
                log(LiveRules::shortId(left->deviceId) + " left the room" + (left->clean ? "" : " (lost)"));
                in->wake->ring();
            } else if (const auto* received = event->as<RoomEvent::Received>()) {
                Signal signal = received->signal;
                co_await uses.incoming.applyInOrder(std::move(signal), in);
            } else if (const auto* refused = event->as<RoomEvent::Refused>()) {
                log("room refused a signal: " + refused->code);
            } else if (const auto* closed = event->as<RoomEvent::Closed>()) {
                lastClose = closed->code;
            }
        }
        in->roomOpen = false;
        if (const bool stop = co_await jobCancelled(); stop) {
            co_return;
        }
        log("room closed " + std::to_string(lastClose));
        if (RoomEvent::isFinal(lastClose)) {
            co_return;
        }
        const bool kicked = co_await in->roomKick->wait(backoff);
        backoff = kicked ? uses.timing.roomRetryMin : std::min(uses.timing.roomRetryMax, backoff * 2);
        if (const bool stop = co_await jobCancelled(); stop || !stillCurrent()) {
            co_return;
        }
    }
}

void Sessions::negotiationFailed(const std::string& line) {
    log(line);
    if (uses.links.anyProven()) {
        signallingGone = true;
        if (job) {
            std::exchange(job, nullptr)->cancel();
        }
        log("negotiation window gone, still connected");
        return;
    }
    endSession();
    uses.status.fail(LiveFailure::connectionLost);
    uses.note.scheduleEnsureRetry(false);
}

Task<bool> Sessions::renewWindow() {
    if (!current) {
        co_return false;
    }
    std::string conversation = current->session.conversationId;
    std::optional<std::string> note = current->session.noteId;
    auto created = co_await uses.setup.signaling->createSession(std::move(conversation), std::move(note));
    if (!created || !current) {
        co_return false;
    }
    current->session = *created;
    signallingGone = false;
    uses.outputs.diagnostics.sessionId = created->sessionId;
    if (job) {
        job->cancel();
    }
    LiveSession renewed = std::move(*created);
    job = uses.runtime.start(openWindow(std::move(renewed)));
    log("window renewed");
    co_return true;
}

void Sessions::endSession() {
    Outputs& outputs = uses.outputs;
    if (const auto connectedAt = outputs.diagnostics.connectedAtMillis;
        connectedAt && *connectedAt != outputs.connectedAtReported) {
        outputs.connectedAtReported = *connectedAt;
        uses.outputs.report(
            {UsageEvent::ConnectedFor{std::max<int64_t>(uses.runtime.now() - *connectedAt, 0) / 1000}});
    }
    uses.invitations.withdrawOutstanding();
    if (current) {
        for (const auto& [deviceId, link] : uses.links.byDevice) {
            trackEndingPost(postGoodbye(uses.setup.signaling, current->session.sessionId, deviceId));
        }
    }
    if (job) {
        std::exchange(job, nullptr)->cancel();
    }
    uses.note.endJobs();
    for (const auto& task : std::exchange(windowTasks, {})) {
        task->cancel();
    }
    sessionNoteId.clear();
    startingNoteId.reset();
    switchingWindowId.clear();
    uses.rooms.clear();
    uses.invitations.stoppedDrawing();
    uses.links.closeAll();
    uses.offers.offered.clear();
    uses.recovery.forgetRebuilds();
    signallingGone = false;
    current.reset();
    window.reset();
    outputs.diagnostics.state = ConnectionState::idle;
    outputs.diagnostics.sessionId.reset();
    outputs.diagnostics.peers = 0;
    outputs.diagnostics.provenPeers.clear();
    outputs.diagnostics.selectedPath.reset();
    outputs.diagnostics.connectedAtMillis.reset();
    outputs.diagnosticsOut.send(outputs.diagnostics);
    uses.rooms.publishPeers();
}

void Sessions::cancelJobs() {
    if (job) {
        job->cancel();
    }
    for (const auto& task : windowTasks) {
        task->cancel();
    }
    for (const auto& post : endingPosts) {
        post->cancel();
    }
}

} // namespace orvi::liveLinks
