#include "OrviLive/LiveNoteFollowing.h"

#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveRules.h"

#include <algorithm>

namespace orvi::liveLinks {

NoteFollowing::NoteFollowing(LiveLinks& engine)
    : Part(engine), retriesLeft(engine.setup().timing.ensureRetries) {}

void NoteFollowing::join(const std::string& conversationId, const std::string& noteId) {
    view(noteId);
    if (noteId.empty()) {
        engine.endSession();
        return;
    }
    keepInvitationConnection(noteId);
    retriesLeft = timing().ensureRetries;
    ensure(conversationId, noteId);
}

void NoteFollowing::view(const std::string& noteId) {
    viewingNoteId = noteId;
    if (lastViewedNoteId != noteId) {
        lastViewedNoteId = noteId;
        engine.replaceCanvas(SessionCanvas());
    }
    // A canvas that opens on the note kept from before follows from what it holds.
    engine.outputs().noteCanvasOut.send({lastViewedNoteId, engine.outputs().canvas});
    for (const auto& [deviceId, link] : engine.links().byDevice) {
        if (link->proven()) {
            engine.rooms().invite(*link);
        }
    }
    engine.inviteAnswers().answerHeldInvites();
}

void NoteFollowing::keepInvitationConnection(const std::string& noteId) {
    if (engine.invitations().keepsConnectionFor(noteId)) {
        return;
    }
    if (engine.links().byDevice.empty()) {
        return;
    }
    const std::string& sessionNoteId = engine.sessions().sessionNoteId;
    if (!sessionNoteId.empty() && sessionNoteId != noteId) {
        if (engine.links().anyProven()) {
            engine.rooms().leave(false);
            linger();
        } else {
            engine.endSession();
        }
    }
}

void NoteFollowing::ensure(const std::string& conversationId, const std::string& noteId) {
    const EnsureRequest request{conversationId, noteId};
    if (lastEnsure != request) {
        lastEnsure = request;
        retriesLeft = timing().ensureRetries;
    }
    const Sessions& sessions = engine.sessions();
    const bool proven = engine.links().anyProven();
    const bool sessionCounts =
        proven || (sessions.job && sessions.current && runtime().now() < sessions.current->session.expiresAt);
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
    ensureJob = runtime().start(runEnsure(conversationId, noteId));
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
    Sessions& sessions = engine.sessions();
    if (engine.links().anyProven()) {
        for (const auto& [deviceId, link] : engine.links().byDevice) {
            engine.offers().offered.insert(deviceId);
        }
        sessions.switchingWindowId = "switching";
        if (sessions.job) {
            sessions.job->cancel();
        }
        sessions.startingNoteId = noteId;
        std::optional<std::string> forNote = noteId;
        auto created = co_await setup().signaling->createSession(conversationId, std::move(forNote));
        // A cancelled job ends at the wait above: a note that was left gets no session.
        if (!created) {
            sessions.switchingWindowId.clear();
            sessions.startingNoteId.reset();
            log("signalling refused");
            engine.fail(LiveFailure::signallingUnavailable);
            scheduleEnsureRetry(false);
            co_return;
        }
        sessions.switchingWindowId = created->sessionId;
        std::optional<std::string> joinId = created->sessionId;
        std::optional<LiveSession> session = std::move(*created);
        std::optional<std::string> note = noteId;
        sessions.job = runtime().start(sessions.openSession(conversationId, std::move(note),
                                                            std::move(joinId), std::move(session), false));
        co_return;
    }
    // A slow look starts connections like this one: ending the previous attempt must not end the
    // looks as well.
    std::shared_ptr<Job> looking = std::exchange(slowLookJob, nullptr);
    engine.endSession();
    slowLookJob = std::move(looking);
    sessions.startingNoteId = noteId;
    startAttempt(false);
    std::optional<std::string> note = noteId;
    std::optional<std::string> noJoin;
    std::optional<LiveSession> noSession;
    sessions.job = runtime().start(sessions.openSession(conversationId, std::move(note), std::move(noJoin),
                                                        std::move(noSession), false));
}

void NoteFollowing::startDiagnosticSession(std::string conversationId, std::optional<std::string> noteId,
                                           std::optional<std::string> joinSessionId, bool relayOnly) {
    engine.endSession();
    Sessions& sessions = engine.sessions();
    sessions.startingNoteId = noteId;
    startAttempt(relayOnly);
    std::optional<LiveSession> noSession;
    sessions.job =
        runtime().start(sessions.openSession(std::move(conversationId), std::move(noteId),
                                             std::move(joinSessionId), std::move(noSession), relayOnly));
}

void NoteFollowing::startAttempt(bool relayOnly) {
    Outputs& outputs = engine.outputs();
    LiveDiagnostics fresh;
    fresh.state = ConnectionState::signaling;
    fresh.relayOnly = relayOnly;
    fresh.startedAtMillis = runtime().now();
    fresh.log = std::move(outputs.diagnostics.log);
    outputs.diagnostics = std::move(fresh);
    outputs.diagnosticsOut.send(outputs.diagnostics);
    engine.publishPeers();
    engine.report({UsageEvent::SessionStarted{}});
}

void NoteFollowing::leave(const std::string& noteId, bool keepsWork) {
    if (viewingNoteId == noteId) {
        leaveView(keepsWork);
    }
}

void NoteFollowing::leaveView(bool keepsWork) {
    viewingNoteId.clear();
    if (!engine.links().anyProven() || engine.sessions().sessionNoteId.empty()) {
        return;
    }
    engine.rooms().leave(keepsWork);
    linger();
}

void NoteFollowing::stepOut() {
    steppedOutUntil = runtime().now() + timing().stepOutGrace;
}

void NoteFollowing::enterBackground() {
    foreground = false;
    const bool anyProven = engine.links().anyProven();
    if (!viewingNoteId.empty() && viewingNoteId == engine.sessions().sessionNoteId && anyProven) {
        engine.rooms().leave(true);
    }
    if (backgroundJob) {
        backgroundJob->cancel();
    }
    const int64_t grace = LiveRules::stepOutRemaining(runtime().now(), steppedOutUntil, timing());
    const bool noLinks = engine.links().byDevice.empty();
    if (!noLinks && grace > 0) {
        backgroundJob = runtime().start(endInBackground(grace));
        return;
    }
    if (noLinks && !engine.sessions().job) {
        engine.endSession();
        return;
    }
    log("leaving the app ends the connection");
    engine.endSession();
}

Task<void> NoteFollowing::endInBackground(int64_t after) {
    co_await runtime().sleep(after);
    if (!foreground) {
        engine.endSession();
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
    if (engine.links().anyProven() && engine.sessions().sessionNoteId == lastEnsure->noteId) {
        for (const auto& [deviceId, link] : engine.links().byDevice) {
            if (link->proven()) {
                engine.rooms().invite(*link);
            }
        }
        return;
    }
    retriesLeft = timing().ensureRetries;
    const EnsureRequest request = *lastEnsure;
    ensure(request.conversationId, request.noteId);
}

void NoteFollowing::linger() {
    if (lingerJob) {
        return;
    }
    leftAtMillis = runtime().now();
    const bool relayed = std::ranges::any_of(
        engine.links().byDevice, [](const auto& entry) { return entry.second->relayedPath.value_or(false); });
    lingerJob = runtime().start(lingerOn(relayed ? timing().relayedLinger : timing().directLinger));
}

void NoteFollowing::stopLingering() {
    leftAtMillis = 0;
    if (lingerJob) {
        std::exchange(lingerJob, nullptr)->cancel();
    }
}

Task<void> NoteFollowing::lingerOn(int64_t lingerTime) {
    while (true) {
        co_await runtime().sleep(timing().lingerCheck);
        if (leftAtMillis == 0) {
            co_return;
        }
        if (!foreground) {
            log("leaving the app ends the connection");
            engine.endSession();
            co_return;
        }
        if (runtime().now() - leftAtMillis >= lingerTime) {
            log("the connection's linger is over");
            engine.endSession();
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
    const int64_t attempt = timing().ensureRetries - retriesLeft;
    const int64_t wait = immediately ? 0 : LiveRules::retryDelay(attempt, timing());
    if (retryJob) {
        retryJob->cancel();
    }
    retryJob = runtime().start(retryEnsure(wait, *lastEnsure));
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
    co_await runtime().sleep(wait);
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
    slowLookJob = runtime().start(slowLooks(EnsureRequest{conversationId, noteId}));
}

Task<void> NoteFollowing::slowLooks(EnsureRequest request) {
    const int64_t looks = timing().slowLooks;
    for (int64_t look = 1; look <= looks; ++look) {
        if (look == looks) {
            log("the last slow look for this note comes next");
        }
        co_await runtime().sleep(timing().slowLookInterval);
        // A connection job that has returned no longer counts as running.
        const std::shared_ptr<Job>& job = engine.sessions().job;
        if (!foreground || viewingNoteId != request.noteId || (job && !job->isFinished()) ||
            engine.links().anyProven()) {
            break;
        }
        retriesLeft = timing().ensureRetries;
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
