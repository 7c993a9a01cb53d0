#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Concurrency/Executor.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/Doorbell.h"
#include "OrviLive/LiveLinksPart.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/PeerTransport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

struct LiveLinksTesting;

namespace liveLinks {

class Link;
class Window;

// Live invitations: the one this device sends once the user has drawn a while, with an offer of its
// own, linking to the invited device directly and awaiting the answer; and those it received,
// prepared ahead while the host shows them and answered when the user accepts one or opens its note.
// Candidates of an invitation's link go through the invitation service.
class Invitations : public Part {
  public:
    // Whether another person already draws the note live (conversation id, note id).
    using SomebodyElseDraws = std::function<bool(const std::string&, const std::string&)>;
    // Tells the host that a held invitation was answered (invitation id).
    using HeldInviteAnswered = std::function<void(const std::string&)>;

    Invitations(LiveLinks& engine, SomebodyElseDraws somebodyElseDraws)
        : Part(engine), somebodyElseDraws(std::move(somebodyElseDraws)) {}

    // Sending: invites the other device once the user has drawn long enough in the window, unless
    // somebody joined or already draws the note.
    Task<void> considerInviting(std::shared_ptr<Window> window);
    Task<void> invite(LiveSession session);
    // The service told this device that the invitation was answered: its poll looks at once.
    void inviteAnswered(const std::string& inviteId);
    // Whether the invitation waiting for an answer keeps the connection for `noteId`; one for
    // another note is withdrawn.
    bool keepsConnectionFor(const std::string& noteId);
    // Withdraws the invitation that waits for an answer, if any.
    void withdrawOutstanding();
    // A stroke went out: the time the user started drawing, for the invitation it may bring.
    void startedDrawing();
    // The session ended: the user draws afresh in the next one.
    void stoppedDrawing() { drawingSinceMillis = 0; }

    // Answering: the invitations on the host's table, prepared ahead, at most the timing's number.
    void keepPrepared(const std::vector<std::string>& inviteIds);
    // `answered` runs on `mainThread`, the host's main-thread executor.
    void setHeldInviteAnswered(HeldInviteAnswered answered, std::shared_ptr<Executor> mainThread);
    // Answers the prepared invitations for the note on screen, unless it is drawn live already.
    void answerHeldInvites();
    Task<std::optional<LiveInviteBootstrap>> answerPrepared(std::string inviteId);
    Task<bool> answerInvite(LiveInviteBootstrap bootstrap, std::optional<IceConfiguration> ice);
    // The session an invitation's bootstrap describes, with the inviter its only member.
    static LiveSession bootstrapSession(const LiveInviteBootstrap& bootstrap);

  private:
    friend struct orvi::LiveLinksTesting;

    Task<void> collectCandidates(AsyncStream<PeerSignal> signals,
                                 std::shared_ptr<std::vector<std::string>> into);
    // Closes the transport and withdraws the invitation that could not be used.
    Task<void> abandonInvite(std::shared_ptr<PeerTransport> transport, std::string inviteId);
    Task<void> awaitInviteAnswer(std::shared_ptr<Link> link, std::string inviteId);
    Task<void> pollInviteCandidates(std::shared_ptr<Link> link, std::string inviteId);
    Task<void> prepareAndAnswerHeld(std::string inviteId);
    Task<void> prepareAnswer(std::string inviteId);
    void dropPrepared(const std::string& inviteId, const std::string& reason);
    Task<void> answerHeld(std::string inviteId, LiveInviteBootstrap bootstrap);
    Task<void> tellHost(std::string inviteId);
    Task<void> joinAndOpenWindow(LiveSession session);

    SomebodyElseDraws somebodyElseDraws;
    HeldInviteAnswered heldInviteAnswered;
    std::shared_ptr<Executor> mainThread;
    int64_t drawingSinceMillis = 0;
    std::shared_ptr<Job> inviting; // the job making an invitation
    std::optional<OutstandingInvite> outstanding;
    std::map<std::string, PreparedInvite> preparedAnswers;
    std::map<std::string, std::shared_ptr<Job>> preparations;
    std::map<std::string, std::shared_ptr<Doorbell>> answerPolls; // rung when a sent invitation is answered
    std::set<std::string> answeringHeld;
};

} // namespace liveLinks

} // namespace orvi
