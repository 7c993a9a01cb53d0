#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveLinksSetup.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orvi::liveLinks {

class Invitations;
class InviteAnswers;
class Offers;
class PeerLinks;
class Rooms;
class Sessions;
class SharedCanvas;
class Status;

// Following the note on screen: the host joins, views and leaves notes, and this part keeps,
// switches or starts the connection that serves it, retries it, looks again slowly once the retries
// are spent, lets it linger after the user left the note, and ends it in the app's background.
// Touched only by the engine's operations.
class NoteFollowing {
  public:
    // What the following works with: the session and its links, the offers, the invitations both ways, the
    // rooms and the shared canvas.
    struct Uses {
        const Setup& setup;
        LiveRuntime& runtime;
        const LiveTiming& timing;
        Sessions& sessions;
        PeerLinks& links;
        Offers& offers;
        Invitations& invitations;
        InviteAnswers& inviteAnswers;
        Rooms& rooms;
        Status& status;
        SharedCanvas& canvas;
        Outputs& outputs;
    };

    explicit NoteFollowing(Uses uses) : uses(uses), retriesLeft(uses.timing.ensureRetries) {}

    void join(const std::string& conversationId, const std::string& noteId);
    void view(const std::string& noteId);
    void keepInvitationConnection(const std::string& noteId);
    void ensure(const std::string& conversationId, const std::string& noteId);
    Task<void> connect(std::string conversationId, std::string noteId);
    void startDiagnosticSession(std::string conversationId, std::optional<std::string> noteId,
                                std::optional<std::string> joinSessionId, bool relayOnly);
    void leave(const std::string& noteId, bool keepsWork);
    void leaveView(bool keepsWork);
    void stepOut();
    void enterBackground();
    void becomeActive();

    // The connection stays a while after the user left its note.
    void linger();
    // The connection serves the note on screen again: its linger ends.
    void stopLingering();
    void scheduleEnsureRetry(bool immediately);
    // An attempt for `noteId` failed: retried when that is the note followed.
    void scheduleEnsureRetryFor(const std::optional<std::string>& noteId);
    // Tries the note's connection again at once, in place of a retry that waits.
    void retryNow();
    // The connection got through: its retries start over.
    void refillRetries() { retriesLeft = uses.timing.ensureRetries; }
    // Looks for the note's peers now and then, once the retries are spent.
    void lookSlowly(const std::string& conversationId, const std::string& noteId);
    // The session ended: nothing waits on its behalf any more.
    void endJobs();
    // The engine goes: none of the jobs may run again.
    void cancelJobs();

    std::string viewingNoteId;    // the note on screen; empty without one
    std::string lastViewedNoteId; // the note the canvas belongs to
    bool foreground = true;

  private:
    Uses uses;

    Task<void> runEnsure(std::string conversationId, std::string noteId);
    // Resets the diagnostics for a new attempt, keeping the log, and tells the observers.
    void startAttempt(bool relayOnly);
    Task<void> endInBackground(int64_t after);
    Task<void> lingerOn(int64_t lingerTime);
    Task<void> retryEnsure(int64_t wait, EnsureRequest request);
    Task<void> slowLooks(EnsureRequest request);
    void log(const std::string& line) { uses.outputs.log(line); }

    int64_t steppedOutUntil = 0;
    int64_t leftAtMillis = 0; // when the user left the note the connection lingers for
    std::optional<EnsureRequest> lastEnsure;
    int64_t retriesLeft = 0;
    std::shared_ptr<Job> ensureJob;
    std::shared_ptr<Job> retryJob;
    std::shared_ptr<Job> lingerJob;
    std::shared_ptr<Job> backgroundJob;
    std::shared_ptr<Job> slowLookJob;
};

} // namespace orvi::liveLinks
