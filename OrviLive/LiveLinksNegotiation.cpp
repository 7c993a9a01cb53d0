// Running a session: obtaining it and its ICE servers, the negotiation window with its session
// sync, the offer rule, the room follower, and the chain that applies signals in arrival order.
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"
#include "OrviLive/LiveRules.h"

#include <algorithm>

namespace orvi {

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

} // namespace

struct LiveLinks::ApplyStep {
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

Task<void> LiveLinks::openSession(std::string conversationId, std::optional<std::string> noteId,
                                  std::optional<std::string> joinSessionId,
                                  std::optional<LiveSession> session, bool relayOnly) {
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
            if (const bool stop = co_await cancelled(); stop) {
                co_return;
            }
            log("signalling refused");
            switchingWindowId.clear();
            startingNoteId.reset();
            fail(LiveFailure::signallingUnavailable);
            if (lastEnsure && noteId && lastEnsure->noteId == *noteId) {
                scheduleEnsureRetry(false);
            }
            co_return;
        }
        session = std::move(*obtained);
    }
    if (const bool stop = co_await cancelled(); stop) {
        co_return;
    }
    sessionNoteId = session->noteId.value_or("");
    startingNoteId.reset();
    rooms.id = session->roomId.value_or("");
    leftAtMillis = 0;
    if (lingerJob) {
        std::exchange(lingerJob, nullptr)->cancel();
    }
    outputs.diagnostics.sessionId = session->sessionId;
    log("session " + session->sessionId + " (" + (joinSessionId ? "joined" : "opened") + ", " +
        std::to_string(static_cast<int64_t>(session->members.size()) - 1) +
        " already here) note=" + session->noteId.value_or("-"));

    IceConfiguration ice;
    if (LiveRules::canReuseIce(cachedIce, runtime->now(), timing)) {
        ice = *cachedIce;
    } else {
        std::string sessionId = session->sessionId;
        auto fetched = co_await signaling->iceConfiguration(std::move(sessionId));
        if (!fetched) {
            if (const bool stop = co_await cancelled(); stop) {
                co_return;
            }
            log("no ICE configuration");
            fail(LiveFailure::iceUnavailable);
            co_return;
        }
        cachedIce = *fetched;
        ice = std::move(*fetched);
    }
    if (const bool stop = co_await cancelled(); stop) {
        co_return;
    }
    log("ICE: " + std::to_string(urlCount(ice)) + " urls, relayOnly=" + (relayOnly ? "true" : "false") +
        ", good for " + std::to_string((ice.expiresAt - runtime->now()) / 1000) + "s");

    current = Current{.session = *session,
                      .ice = std::move(ice),
                      .relayOnly = relayOnly,
                      .conversationId = conversationId,
                      .noteId = noteId};
    switchingWindowId.clear();
    for (const auto& [deviceId, link] : links) {
        if (link->proven()) {
            inviteToRoom(*link);
        }
    }
    LiveSession opened = std::move(*session);
    co_await openWindow(std::move(opened));
}

Task<void> LiveLinks::openWindow(LiveSession session) {
    const auto opened = std::make_shared<Window>(
        session, LiveRules::cursorStart(session.serverTimeMillis, timing), me.deviceId, *runtime);
    window = opened;
    for (const LiveMember& member : session.members) {
        if (member.deviceId != me.deviceId) {
            considerOffering(member, opened, true);
        }
    }
    const auto room = runtime->start(followRoom(opened));
    windowTasks.push_back(room);
    if (invites) {
        std::shared_ptr<Window> inviting = opened;
        trackWindowTask(considerInviting(std::move(inviting)));
    }
    const int64_t peerDeadline = runtime->monotonicMillis() + timing.peerWait;
    if (const bool stop = co_await cancelled(); stop) {
        room->cancel();
        co_return;
    }
    const std::string& sessionId = opened->session.sessionId;
    while (true) {
        std::string id = sessionId;
        auto synced = co_await signaling->sync(std::move(id), LiveRules::stepBack(opened->cursor));
        if (const bool stop = co_await cancelled(); stop) {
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
                co_await applyInOrder(std::move(signal), opened);
            }
            if (!current || current->session.sessionId != sessionId) {
                room->cancel();
                co_return;
            }
            for (const LiveMember& member : synced->session.members) {
                if (member.deviceId == me.deviceId) {
                    continue;
                }
                opened->peerSeen = true;
                if (outputs.diagnostics.state == ConnectionState::signaling) {
                    outputs.diagnostics.state = ConnectionState::connecting;
                    outputs.diagnosticsOut.send(outputs.diagnostics);
                    publishPeers();
                }
                considerOffering(member, opened, opened->arrivedWith.contains(member.deviceId));
            }
        }
        if (!opened->peerSeen && runtime->monotonicMillis() >= peerDeadline) {
            log("nobody joined");
            fail(LiveFailure::peerNeverJoined);
            scheduleEnsureRetry(false);
            room->cancel();
            co_return;
        }
        std::optional<int64_t> timeout;
        if (links.empty()) {
            timeout = timing.idlePollInterval;
        } else if (!std::ranges::all_of(links, [](const auto& entry) { return entry.second->proven(); })) {
            timeout = opened->roomOpen ? timing.roomSafetyPoll : timing.pollInterval;
        }
        co_await opened->wake->wait(timeout);
        if (const bool stop = co_await cancelled(); stop) {
            room->cancel();
            co_return;
        }
    }
}

void LiveLinks::trackWindowTask(Task<void> body) {
    std::erase_if(windowTasks, [](const auto& task) { return task->isCancelled(); });
    windowTasks.push_back(runtime->start(std::move(body)));
}

void LiveLinks::considerOffering(const LiveMember& member, const std::shared_ptr<Window>& in,
                                 bool wasHereFirst) {
    const std::string& deviceId = member.deviceId;
    if (goodbyes.has(in->session.sessionId, deviceId)) {
        return;
    }
    if (links.contains(deviceId)) {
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
        trackWindowTask(offer(std::move(to), std::move(session)));
        return;
    }
    if (LiveRules::precedes(me.deviceId, deviceId) && in->lateOffers.insert(deviceId).second) {
        LiveMember to = member;
        std::shared_ptr<Window> later = in;
        trackWindowTask(delayedOffer(std::move(to), std::move(later)));
    }
}

Task<void> LiveLinks::delayedOffer(LiveMember member, std::shared_ptr<Window> in) {
    co_await runtime->sleep(timing.arrivalOfferGrace);
    co_await offerIfStillSilent(std::move(member), std::move(in));
}

Task<void> LiveLinks::offerIfStillSilent(LiveMember member, std::shared_ptr<Window> in) {
    if (const bool stop = co_await cancelled(); stop) {
        co_return;
    }
    const std::string deviceId = member.deviceId;
    if (links.contains(deviceId) || offered.contains(deviceId) || !current ||
        current->session.sessionId != in->session.sessionId) {
        co_return;
    }
    offered.insert(deviceId);
    log("offering to " + LiveRules::shortId(deviceId) + ", who has not offered");
    LiveSession session = in->session;
    co_await offer(std::move(member), std::move(session));
}

Task<void> LiveLinks::followRoom(std::shared_ptr<Window> in) {
    const std::string sessionId = in->session.sessionId;
    int64_t backoff = timing.roomRetryMin;
    const auto stillCurrent = [&] { return current && current->session.sessionId == sessionId; };
    if (!stillCurrent()) {
        co_return;
    }
    while (true) {
        std::string id = sessionId;
        AsyncStream<RoomEvent> events = signaling->roomEvents(std::move(id));
        int lastClose = RoomEvent::closeAbnormal;
        while (auto event = co_await events.next()) {
            if (const auto* present = event->as<RoomEvent::Present>()) {
                in->roomOpen = true;
                log("room open, " + std::to_string(present->deviceIds.size()) + " listening");
                backoff = timing.roomRetryMin;
            } else if (const auto* arrived = event->as<RoomEvent::Arrived>()) {
                in->knownMembers.insert_or_assign(arrived->member.deviceId, arrived->member);
                log(LiveRules::shortId(arrived->member.deviceId) + " arrived");
                in->wake->ring();
            } else if (const auto* left = event->as<RoomEvent::Left>()) {
                log(LiveRules::shortId(left->deviceId) + " left the room" + (left->clean ? "" : " (lost)"));
                in->wake->ring();
            } else if (const auto* received = event->as<RoomEvent::Received>()) {
                Signal signal = received->signal;
                co_await applyInOrder(std::move(signal), in);
            } else if (const auto* refused = event->as<RoomEvent::Refused>()) {
                log("room refused a signal: " + refused->code);
            } else if (const auto* closed = event->as<RoomEvent::Closed>()) {
                lastClose = closed->code;
            }
        }
        in->roomOpen = false;
        if (const bool stop = co_await cancelled(); stop) {
            co_return;
        }
        log("room closed " + std::to_string(lastClose));
        if (RoomEvent::isFinal(lastClose)) {
            co_return;
        }
        const bool kicked = co_await in->roomKick->wait(backoff);
        backoff = kicked ? timing.roomRetryMin : std::min(timing.roomRetryMax, backoff * 2);
        if (const bool stop = co_await cancelled(); stop || !stillCurrent()) {
            co_return;
        }
    }
}

Task<void> LiveLinks::applyInOrder(Signal signal, std::shared_ptr<Window> in) {
    std::shared_ptr<ApplyStep> predecessor = std::exchange(applyTail, std::make_shared<ApplyStep>());
    std::shared_ptr<ApplyStep> step = applyTail;
    std::erase_if(applyJobs, [](const auto& job) { return job->isFinished() || job->isCancelled(); });
    applyJobs.push_back(
        runtime->start(applyAfter(std::move(predecessor), step, std::move(signal), std::move(in))));
    if (!step->finished) {
        const auto done = Doorbell::make(*runtime);
        step->waiting.push_back(done);
        co_await done->wait(std::nullopt);
    }
}

Task<void> LiveLinks::applyAfter(std::shared_ptr<ApplyStep> predecessor, std::shared_ptr<ApplyStep> step,
                                 Signal signal, std::shared_ptr<Window> in) {
    const ApplyStep::Finishes finishes{std::move(step)};
    if (predecessor && !predecessor->finished) {
        const auto done = Doorbell::make(*runtime);
        predecessor->waiting.push_back(done);
        co_await done->wait(std::nullopt);
    }
    co_await applySignal(std::move(signal), std::move(in));
}

} // namespace orvi
