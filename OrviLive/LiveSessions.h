#pragma once

#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveLinksSetup.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi::liveLinks {

class IncomingSignals;
class Invitations;
class NoteFollowing;
class Offers;
class PeerLinks;
class Recovery;
class Rooms;
class Status;
class Window;

// The session that serves the note, one at a time: obtaining it and its ICE servers, its signalling
// window with the session sync and the room follower, renewing the window once it is lost, and
// ending the session with all it holds. Touched only by the engine's operations.
class Sessions {
  public:
    // What the sessions work with: the followed note, the links, their offers and signals, the recovery, the
    // invitations and the rooms.
    struct Uses {
        const Setup& setup;
        LiveRuntime& runtime;
        const LiveTiming& timing;
        NoteFollowing& note;
        PeerLinks& links;
        Offers& offers;
        IncomingSignals& incoming;
        Recovery& recovery;
        Invitations& invitations;
        Rooms& rooms;
        Status& status;
        Outputs& outputs;
    };

    explicit Sessions(Uses uses) : uses(uses) {}

    Task<void> openSession(std::string conversationId, std::optional<std::string> noteId,
                           std::optional<std::string> joinSessionId, std::optional<LiveSession> session,
                           bool relayOnly);
    Task<void> openWindow(LiveSession session);
    // Runs `body` as a job of the window, which ends with the session.
    std::shared_ptr<Job> trackWindowTask(Task<void> body);
    // Runs `body`, a post that outlives its session (a goodbye, a withdrawn invitation), as a job that
    // only the engine's end cancels.
    void trackEndingPost(Task<void> body);
    // Ends the session, unless a proven link carries on without the signalling window.
    void negotiationFailed(const std::string& line);
    // A new window for the current session's note; false without one.
    Task<bool> renewWindow();
    // Ends the session, its links and the jobs of the note's connection.
    void endSession();
    // The engine goes: none of the jobs may run again.
    void cancelJobs();

    std::optional<Current> current;
    std::shared_ptr<Window> window;
    std::optional<IceConfiguration> cachedIce;
    bool signallingGone = false;               // the window is lost while proven links carry on
    std::string switchingWindowId;             // the window a switch of notes waits for
    std::string sessionNoteId;                 // the note the session serves; empty without one
    std::optional<std::string> startingNoteId; // the note a session is being obtained for
    std::shared_ptr<Job> job;                  // obtaining the session and running its window

  private:
    Task<void> followRoom(std::shared_ptr<Window> window);
    void log(const std::string& line) { uses.outputs.log(line); }

    Uses uses;
    std::vector<std::shared_ptr<Job>> windowTasks;
    std::vector<std::shared_ptr<Job>> endingPosts;
};

} // namespace orvi::liveLinks
