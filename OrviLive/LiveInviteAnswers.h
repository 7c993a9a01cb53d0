#pragma once

#include "OrviCore/Concurrency/Executor.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/LiveLinksPart.h"
#include "OrviLive/LiveLinksRecords.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi::liveLinks {

// The live invitations this device received: answers prepared ahead while the host shows them, at
// most the timing's number, and the answer sent when the user accepts one or opens its note.
class InviteAnswers : public Part {
  public:
    // Tells the host that a held invitation was answered (invitation id).
    using HeldInviteAnswered = std::function<void(const std::string&)>;

    explicit InviteAnswers(LiveLinks& engine) : Part(engine) {}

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

    HeldInviteAnswered heldInviteAnswered;
    std::shared_ptr<Executor> mainThread;
    std::map<std::string, PreparedInvite> preparedAnswers;
    std::map<std::string, std::shared_ptr<Job>> preparations;
    std::map<std::string, std::shared_ptr<Job>> answeringHeld; // invitation id, the job answering it
};

} // namespace orvi::liveLinks
