// Following the note the user has open: joining, viewing and leaving it, the connection kept,
// switched or started for it, stepping out and the app's background.
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveRules.h"

#include <algorithm>

namespace orvi {

Task<bool> LiveLinks::cancelled() {
    const auto job = co_await currentJob();
    co_return job->isCancelled();
}

void LiveLinks::join(const std::string& conversationId, const std::string& noteId) {
    view(noteId);
    if (noteId.empty()) {
        endSession();
        return;
    }
    keepInvitationConnection(noteId);
    retriesLeft = timing.ensureRetries;
    ensure(conversationId, noteId);
}

void LiveLinks::view(const std::string& noteId) {
    viewingNoteId = noteId;
    if (lastViewedNoteId != noteId) {
        lastViewedNoteId = noteId;
        replaceCanvas(SessionCanvas());
    }
    // A canvas that opens on the note kept from before follows from what it holds.
    outputs.noteCanvasOut.send({lastViewedNoteId, outputs.canvas});
    for (const auto& [deviceId, link] : links) {
        if (link->proven()) {
            inviteToRoom(*link);
        }
    }
    answerHeldInvites();
}

void LiveLinks::keepInvitationConnection(const std::string& noteId) {
    if (invitations.outstanding && runtime->now() < invitations.outstanding->expiresAtMillis &&
        invitations.outstanding->noteId == noteId) {
        log("keeping the invitation's connection for this note");
        return;
    }
    if (invitations.outstanding && invitations.outstanding->noteId != noteId) {
        withdrawOutstandingInvite();
    }
    if (links.empty()) {
        return;
    }
    if (!sessionNoteId.empty() && sessionNoteId != noteId) {
        if (anyProven()) {
            leaveRoom(false);
            linger();
        } else {
            endSession();
        }
    }
}

void LiveLinks::ensure(const std::string& conversationId, const std::string& noteId) {
    const EnsureRequest request{conversationId, noteId};
    if (lastEnsure != request) {
        lastEnsure = request;
        retriesLeft = timing.ensureRetries;
    }
    const bool proven = anyProven();
    const bool sessionCounts = proven || (job && current && runtime->now() < current->session.expiresAt);
    const bool reuse = (sessionCounts && sessionNoteId == noteId) || startingNoteId == noteId;
    if (reuse) {
        if (proven) {
            leftAtMillis = 0;
            if (lingerJob) {
                std::exchange(lingerJob, nullptr)->cancel();
            }
        }
        log("reusing the connection to this note");
        return;
    }
    if (ensureJob) {
        return;
    }
    ensureJob = runtime->start(runEnsure(conversationId, noteId));
}

Task<void> LiveLinks::runEnsure(std::string conversationId, std::string noteId) {
    const auto self = co_await currentJob();
    co_await connect(std::move(conversationId), std::move(noteId));
    // A newer ensure job may have taken the field meanwhile: clearing it would let a third ensure
    // start a second connection.
    if (ensureJob == self) {
        ensureJob.reset();
    }
}

Task<void> LiveLinks::connect(std::string conversationId, std::string noteId) {
    if (anyProven()) {
        for (const auto& [deviceId, link] : links) {
            offered.insert(deviceId);
        }
        switchingWindowId = "switching";
        if (job) {
            job->cancel();
        }
        startingNoteId = noteId;
        std::optional<std::string> forNote = noteId;
        auto created = co_await signaling->createSession(conversationId, std::move(forNote));
        // A cancelled job ends at the wait above: a note that was left gets no session.
        if (!created) {
            switchingWindowId.clear();
            startingNoteId.reset();
            log("signalling refused");
            fail(LiveFailure::signallingUnavailable);
            scheduleEnsureRetry(false);
            co_return;
        }
        switchingWindowId = created->sessionId;
        std::optional<std::string> joinId = created->sessionId;
        std::optional<LiveSession> session = std::move(*created);
        std::optional<std::string> note = noteId;
        job = runtime->start(
            openSession(conversationId, std::move(note), std::move(joinId), std::move(session), false));
        co_return;
    }
    // A slow look starts connections like this one: ending the previous attempt must not end the
    // looks as well.
    std::shared_ptr<Job> looking = std::exchange(slowLookJob, nullptr);
    endSession();
    slowLookJob = std::move(looking);
    startingNoteId = noteId;
    startAttempt(false);
    std::optional<std::string> note = noteId;
    std::optional<std::string> noJoin;
    std::optional<LiveSession> noSession;
    job = runtime->start(
        openSession(conversationId, std::move(note), std::move(noJoin), std::move(noSession), false));
}

void LiveLinks::startDiagnosticSession(std::string conversationId, std::optional<std::string> noteId,
                                       std::optional<std::string> joinSessionId, bool relayOnly) {
    endSession();
    startingNoteId = noteId;
    startAttempt(relayOnly);
    std::optional<LiveSession> noSession;
    job = runtime->start(openSession(std::move(conversationId), std::move(noteId), std::move(joinSessionId),
                                     std::move(noSession), relayOnly));
}

void LiveLinks::startAttempt(bool relayOnly) {
    LiveDiagnostics fresh;
    fresh.state = ConnectionState::signaling;
    fresh.relayOnly = relayOnly;
    fresh.startedAtMillis = runtime->now();
    fresh.log = std::move(outputs.diagnostics.log);
    outputs.diagnostics = std::move(fresh);
    outputs.diagnosticsOut.send(outputs.diagnostics);
    publishPeers();
    report({UsageEvent::SessionStarted{}});
}

void LiveLinks::setDiagnosticSwitches(bool forge, bool avoid) {
    proof.forgeSignatures = forge;
    avoidRelay = avoid;
}

void LiveLinks::leave(const std::string& noteId, bool keepsWork) {
    if (viewingNoteId == noteId) {
        leaveView(keepsWork);
    }
}

void LiveLinks::leaveView(bool keepsWork) {
    viewingNoteId.clear();
    if (!anyProven() || sessionNoteId.empty()) {
        return;
    }
    leaveRoom(keepsWork);
    linger();
}

void LiveLinks::stepOut() {
    steppedOutUntil = runtime->now() + timing.stepOutGrace;
}

void LiveLinks::enterBackground() {
    foreground = false;
    if (!viewingNoteId.empty() && viewingNoteId == sessionNoteId && anyProven()) {
        leaveRoom(true);
    }
    if (backgroundJob) {
        backgroundJob->cancel();
    }
    const int64_t grace = LiveRules::stepOutRemaining(runtime->now(), steppedOutUntil, timing);
    if (!links.empty() && grace > 0) {
        backgroundJob = runtime->start(endInBackground(grace));
        return;
    }
    if (links.empty() && !job) {
        endSession();
        return;
    }
    log("leaving the app ends the connection");
    endSession();
}

Task<void> LiveLinks::endInBackground(int64_t after) {
    co_await runtime->sleep(after);
    if (!foreground) {
        endSession();
    }
}

void LiveLinks::becomeActive() {
    foreground = true;
    steppedOutUntil = 0;
    if (backgroundJob) {
        std::exchange(backgroundJob, nullptr)->cancel();
    }
    if (!lastEnsure || viewingNoteId.empty() || viewingNoteId != lastEnsure->noteId) {
        return;
    }
    if (anyProven() && sessionNoteId == lastEnsure->noteId) {
        for (const auto& [deviceId, link] : links) {
            if (link->proven()) {
                inviteToRoom(*link);
            }
        }
        return;
    }
    retriesLeft = timing.ensureRetries;
    const EnsureRequest request = *lastEnsure;
    ensure(request.conversationId, request.noteId);
}

} // namespace orvi
