#pragma once

#include "OrviCore/Concurrency/Executor.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveLinksSetup.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi::liveLinks {

class Invitations;
class Offers;
class PeerLinks;
class Rooms;
class Sessions;
class Status;

// The live invitations this device received: answers prepared ahead while the host shows them, at
// most the timing's number, and the answer sent when the user accepts one or opens its note.
// Touched only by the engine's operations.
class InviteAnswers {
  public:
    // What the answers work with: the session, its links and offers, the invitations, the note on screen.
    struct Uses {
        const Setup& setup;
        LiveRuntime& runtime;
        const LiveTiming& timing;
        Sessions& sessions;
        PeerLinks& links;
        Offers& offers;
        Invitations& invitations;
        Rooms& rooms;
        Status& status;
        Outputs& outputs;
        const std::string& viewingNoteId;
    };

    // Tells the host that a held invitation was answered (invitation id).
    using HeldInviteAnswered = std::function<void(const std::string&)>;

    explicit InviteAnswers(Uses uses) : uses(uses) {}

    // The invitations on the host's table: answers are prepared for these, and only these.
    void keepPrepared(const std::vector<std::string>& inviteIds);
    // `answered` runs on `mainThread`, the host's main-thread executor.
    void setHeldInviteAnswered(HeldInviteAnswered answered, std::shared_ptr<Executor> mainThread);
    // Answers the prepared invitations for the note on screen, unless it is drawn live already.
    void answerHeldInvites();
    Task<std::optional<LiveInviteBootstrap>> answerPrepared(std::string inviteId);
    Task<bool> answerInvite(LiveInviteBootstrap bootstrap, std::optional<IceConfiguration> ice);
    // The session an invitation's bootstrap describes, with the inviter its only member.
    static LiveSession bootstrapSession(const LiveInviteBootstrap& bootstrap);
    // The engine goes: none of the jobs may run again.
    void cancelJobs();

  private:
    Task<void> prepareAndAnswerHeld(std::string inviteId);
    Task<void> prepareAnswer(std::string inviteId);
    void dropPrepared(const std::string& inviteId, const std::string& reason);
    Task<void> answerHeld(std::string inviteId, LiveInviteBootstrap bootstrap);
    Task<void> tellHost(std::string inviteId);
    Task<void> joinAndOpenWindow(LiveSession session);
    void log(const std::string& line) { uses.outputs.log(line); }

    Uses uses;
    HeldInviteAnswered heldInviteAnswered;
    std::shared_ptr<Executor> mainThread;
    std::map<std::string, PreparedInvite> preparedAnswers;
    std::map<std::string, std::shared_ptr<Job>> preparations;
    std::map<std::string, std::shared_ptr<Job>> answeringHeld; // invitation id, the job answering it
};

} // namespace orvi::liveLinks
