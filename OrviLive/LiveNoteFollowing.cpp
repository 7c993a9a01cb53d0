#include "OrviLive/LiveNoteFollowing.h"

#include "OrviLive/LiveInvitations.h"
#include "OrviLive/LiveInviteAnswers.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveOffers.h"
#include "OrviLive/LivePeerLinks.h"
#include "OrviLive/LiveRooms.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/LiveSessions.h"
#include "OrviLive/LiveSharedCanvas.h"
#include "OrviLive/LiveStatus.h"

#include <algorithm>

namespace orvi::liveLinks {

void NoteFollowing::join(const std::string& conversationId, const std::string& noteId) {
    view(noteId);
    if (noteId.empty()) {
        uses.sessions.endSession();
        return;
    }
    keepInvitationConnection(noteId);
    retriesLeft = uses.timing.ensureRetries;
    ensure(conversationId, noteId);
}

void NoteFollowing::view(const std::string& noteId) {
    viewingNoteId = noteId;
    if (lastViewedNoteId != noteId) {
        lastViewedNoteId = noteId;
        uses.canvas.replace(SessionCanvas());
    }
    // A canvas that opens on the note kept from before follows from what it holds.
    uses.outputs.noteCanvasOut.send({lastViewedNoteId, uses.outputs.canvas});
    for (const auto& [deviceId, link] : uses.links.byDevice) {
        if (link->proven()) {
            uses.rooms.invite(*link);
        }
    }
    uses.inviteAnswers.answerHeldInvites();
}

void NoteFollowing::keepInvitationConnection(const std::string& noteId) {
    if (uses.invitations.keepsConnectionFor(noteId)) {
        return;
    }
    if (uses.links.byDevice.empty()) {
        return;
    }
    const std::string& sessionNoteId = uses.sessions.sessionNoteId;
    if (!sessionNoteId.empty() && sessionNoteId != noteId) {
        if (uses.links.anyProven()) {
            uses.rooms.leave(false);
            linger();
        } else {
            uses.sessions.endSession();
        }
    }
}

void NoteFollowing::ensure(const std::string& conversationId, const std::string& noteId) {
    const EnsureRequest request{conversationId, noteId};
    if (lastEnsure != request) {
        lastEnsure = request;
        retriesLeft = uses.timing.ensureRetries;
    }
    const Sessions& sessions = uses.sessions;
    const bool proven = uses.links.anyProven();
    const bool sessionCounts = proven || (sessions.job && sessions.current &&
                                          uses.runtime.now() < sessions.current->session.expiresAt);
    const bool reuse =
        (sessionCounts && sessions.sessionNoteId == noteId) || sessions.startingNoteId == noteId;
    if (reuse) {
        if (proven) {
            stopLingering();
        }
        log("reusing the connection to this note");
        return;
    }
    if (ensureJob) {
        return;
    }
    ensureJob = uses.runtime.start(runEnsure(conversationId, noteId));
}

Task<void> NoteFollowing::runEnsure(std::string conversationId, std::string noteId) {
    const auto self = co_await currentJob();
    co_await connect(std::move(conversationId), std::move(noteId));
    // A newer ensure job may have taken the field meanwhile: clearing it would let a third ensure
    // start a second connection.
    if (ensureJob == self) {
        ensureJob.reset();
    }
}

Task<void> NoteFollowing::connect(std::string conversationId, std::string noteId) {
    Sessions& sessions = uses.sessions;
    if (uses.links.anyProven()) {
        for (const auto& [deviceId, link] : uses.links.byDevice) {
            uses.offers.offered.insert(deviceId);
        }
        sessions.switchingWindowId = "switching";
        if (sessions.job) {
            sessions.job->cancel();
        }
        sessions.startingNoteId = noteId;
        std::optional<std::string> forNote = noteId;
        auto created = co_await uses.setup.signaling->createSession(conversationId, std::move(forNote));
        // A cancelled job ends at the wait above: a note that was left gets no session.
        if (!created) {
            sessions.switchingWindowId.clear();
            sessions.startingNoteId.reset();
            log("signalling refused");
            uses.status.fail(LiveFailure::signallingUnavailable);
            scheduleEnsureRetry(false);
            co_return;
        }
        sessions.switchingWindowId = created->sessionId;
        std::optional<std::string> joinId = created->sessionId;
        std::optional<LiveSession> session = std::move(*created);
        std::optional<std::string> note = noteId;
        sessions.job = uses.runtime.start(sessions.openSession(conversationId, std::move(note),
                                                               std::move(joinId), std::move(session), false));
        co_return;
    }
    // A slow look starts connections like this one: ending the previous attempt must not end the
    // looks as well.
    std::shared_ptr<Job> looking = std::exchange(slowLookJob, nullptr);
    uses.sessions.endSession();
    slowLookJob = std::move(looking);
    sessions.startingNoteId = noteId;
    startAttempt(false);
    std::optional<std::string> note = noteId;
    std::optional<std::string> noJoin;
    std::optional<LiveSession> noSession;
    sessions.job = uses.runtime.start(sessions.openSession(conversationId, std::move(note), std::move(noJoin),
                                                           std::move(noSession), false));
}

void NoteFollowing::startDiagnosticSession(std::string conversationId, std::optional<std::string> noteId,
                                           std::optional<std::string> joinSessionId, bool relayOnly) {
    uses.sessions.endSession();
    Sessions& sessions = uses.sessions;
    sessions.startingNoteId = noteId;
    startAttempt(relayOnly);
    std::optional<LiveSession> noSession;
    sessions.job =
        uses.runtime.start(sessions.openSession(std::move(conversationId), std::move(noteId),
                                                std::move(joinSessionId), std::move(noSession), relayOnly));
}

void NoteFollowing::startAttempt(bool relayOnly) {
    Outputs& outputs = uses.outputs;
    LiveDiagnostics fresh;
    fresh.state = ConnectionState::signaling;
    fresh.relayOnly = relayOnly;
    fresh.startedAtMillis = uses.runtime.now();
    fresh.log = std::move(outputs.diagnostics.log);
    outputs.diagnostics = std::move(fresh);
    outputs.diagnosticsOut.send(outputs.diagnostics);
    uses.rooms.publishPeers();
    uses.outputs.report({UsageEvent::SessionStarted{}});
}

void NoteFollowing::leave(const std::string& noteId, bool keepsWork) {
    if (viewingNoteId == noteId) {
        leaveView(keepsWork);
    }
}

void NoteFollowing::leaveView(bool keepsWork) {
    viewingNoteId.clear();
    if (!uses.links.anyProven() || uses.sessions.sessionNoteId.empty()) {
        return;
    }
    uses.rooms.leave(keepsWork);
    linger();
}

void NoteFollowing::stepOut() {
    steppedOutUntil = uses.runtime.now() + uses.timing.stepOutGrace;
}

void NoteFollowing::enterBackground() {
    foreground = false;
    const bool anyProven = uses.links.anyProven();
    if (!viewingNoteId.empty() && viewingNoteId == uses.sessions.sessionNoteId && anyProven) {
        uses.rooms.leave(true);
    }
    if (backgroundJob) {
        backgroundJob->cancel();
    }
    const int64_t grace = LiveRules::stepOutRemaining(uses.runtime.now(), steppedOutUntil, uses.timing);
    const bool noLinks = uses.links.byDevice.empty();
    if (!noLinks && grace > 0) {
        backgroundJob = uses.runtime.start(endInBackground(grace));
        return;
    }
    if (noLinks && !uses.sessions.job) {
        uses.sessions.endSession();
        return;
    }
    log("leaving the app ends the connection");
    uses.sessions.endSession();
}

Task<void> NoteFollowing::endInBackground(int64_t after) {
    co_await uses.runtime.sleep(after);
    if (!foreground) {
        uses.sessions.endSession();
    }
}

void NoteFollowing::becomeActive() {
    foreground = true;
    steppedOutUntil = 0;
    if (backgroundJob) {
        std::exchange(backgroundJob, nullptr)->cancel();
    }
    if (!lastEnsure || viewingNoteId.empty() || viewingNoteId != lastEnsure->noteId) {
        return;
    }
    if (uses.links.anyProven() && uses.sessions.sessionNoteId == lastEnsure->noteId) {
        for (const auto& [deviceId, link] : uses.links.byDevice) {
            if (link->proven()) {
                uses.rooms.invite(*link);
            }
        }
        return;
    }
    retriesLeft = uses.timing.ensureRetries;
    const EnsureRequest request = *lastEnsure;
    ensure(request.conversationId, request.noteId);
}

void NoteFollowing::linger() {
    if (lingerJob) {
        return;
    }
    leftAtMillis = uses.runtime.now();
    const bool relayed = std::ranges::any_of(
        uses.links.byDevice, [](const auto& entry) { return entry.second->relayedPath.value_or(false); });
    lingerJob = uses.runtime.start(lingerOn(relayed ? uses.timing.relayedLinger : uses.timing.directLinger));
}

void NoteFollowing::stopLingering() {
    leftAtMillis = 0;
    if (lingerJob) {
        std::exchange(lingerJob, nullptr)->cancel();
    }
}

Task<void> NoteFollowing::lingerOn(int64_t lingerTime) {
    while (true) {
        co_await uses.runtime.sleep(uses.timing.lingerCheck);
        if (leftAtMillis == 0) {
            co_return;
        }
        if (!foreground) {
            log("leaving the app ends the connection");
            uses.sessions.endSession();
            co_return;
        }
        if (uses.runtime.now() - leftAtMillis >= lingerTime) {
            log("the connection's linger is over");
            uses.sessions.endSession();
            co_return;
        }
    }
}

void NoteFollowing::scheduleEnsureRetry(bool immediately) {
    if (!lastEnsure) {
        return;
    }
    if (retriesLeft < 1) {
        log("the retry budget is spent; looking slowly from here");
        lookSlowly(lastEnsure->conversationId, lastEnsure->noteId);
        return;
    }
    --retriesLeft;
    const int64_t attempt = uses.timing.ensureRetries - retriesLeft;
    const int64_t wait = immediately ? 0 : LiveRules::retryDelay(attempt, uses.timing);
    if (retryJob) {
        retryJob->cancel();
    }
    retryJob = uses.runtime.start(retryEnsure(wait, *lastEnsure));
}

void NoteFollowing::scheduleEnsureRetryFor(const std::optional<std::string>& noteId) {
    if (lastEnsure && noteId && lastEnsure->noteId == *noteId) {
        scheduleEnsureRetry(false);
    }
}

void NoteFollowing::retryNow() {
    if (retryJob) {
        std::exchange(retryJob, nullptr)->cancel();
    }
    scheduleEnsureRetry(true);
}

Task<void> NoteFollowing::retryEnsure(int64_t wait, EnsureRequest request) {
    co_await uses.runtime.sleep(wait);
    retryJob.reset();
    // A note left while its retry waited is nobody's to open a session for.
    if (foreground && viewingNoteId == request.noteId) {
        log("trying again");
        ensure(request.conversationId, request.noteId);
    }
}

void NoteFollowing::lookSlowly(const std::string& conversationId, const std::string& noteId) {
    if (slowLookJob) {
        return;
    }
    slowLookJob = uses.runtime.start(slowLooks(EnsureRequest{conversationId, noteId}));
}

Task<void> NoteFollowing::slowLooks(EnsureRequest request) {
    const int64_t looks = uses.timing.slowLooks;
    for (int64_t look = 1; look <= looks; ++look) {
        if (look == looks) {
            log("the last slow look for this note comes next");
        }
        co_await uses.runtime.sleep(uses.timing.slowLookInterval);
        // A connection job that has returned no longer counts as running.
        const std::shared_ptr<Job>& job = uses.sessions.job;
        if (!foreground || viewingNoteId != request.noteId || (job && !job->isFinished()) ||
            uses.links.anyProven()) {
            break;
        }
        retriesLeft = uses.timing.ensureRetries;
        log("looking again for this note (" + std::to_string(look) + " of " + std::to_string(looks) + ")");
        ensure(request.conversationId, request.noteId);
    }
    slowLookJob.reset();
}

void NoteFollowing::endJobs() {
    for (auto* owned : {&ensureJob, &retryJob, &lingerJob, &slowLookJob}) {
        if (*owned) {
            std::exchange(*owned, nullptr)->cancel();
        }
    }
    leftAtMillis = 0;
}

void NoteFollowing::cancelJobs() {
    for (const auto* owned : {&slowLookJob, &ensureJob, &retryJob, &lingerJob, &backgroundJob}) {
        if (*owned) {
            (*owned)->cancel();
        }
    }
}

} // namespace orvi::liveLinks
