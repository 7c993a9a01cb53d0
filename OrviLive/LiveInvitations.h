#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviCore/Concurrency/Task.h"
#include "OrviCore/Live/LiveInvite.h"
#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/Doorbell.h"
#include "OrviLive/LiveLinksRecords.h"
#include "OrviLive/LiveLinksSetup.h"
#include "OrviLive/LiveOutputs.h"
#include "OrviLive/LiveRuntime.h"
#include "OrviLive/LiveTiming.h"
#include "OrviLive/PeerTransport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi::liveLinks {

class Link;
class Offers;
class PeerLinks;
class Sessions;
class SignalDelivery;
class Window;

// The live invitation this device sends once the user has drawn a while, with an offer of its own
// that links it to the invited device directly, awaited until answered; and the outstanding
// invitation, sent or accepted, whose connection is kept for its note. The candidates of an
// invitation's link come through the invitation service. Touched only by the engine's operations.
class Invitations {
  public:
    // What the invitations work with: the session, its links and offers, the signalling.
    struct Uses {
        const Setup& setup;
        LiveRuntime& runtime;
        const LiveTiming& timing;
        Sessions& sessions;
        PeerLinks& links;
        Offers& offers;
        SignalDelivery& signals;
        Outputs& outputs;
    };

    // Whether another person already draws the note live (conversation id, note id).
    using SomebodyElseDraws = std::function<bool(const std::string&, const std::string&)>;

    Invitations(Uses uses, SomebodyElseDraws somebodyElseDraws)
        : uses(uses), somebodyElseDraws(std::move(somebodyElseDraws)) {}

    // Invites the other device once the user has drawn long enough in the window, unless somebody
    // joined or already draws the note.
    Task<void> considerInviting(std::shared_ptr<Window> window);
    Task<void> invite(LiveSession session);
    // The service told this device that the invitation was answered: its poll looks at once.
    void inviteAnswered(const std::string& inviteId);
    // This device accepted the invitation over `link`: it is the outstanding one now.
    void accepted(const LiveInviteBootstrap& bootstrap, const std::shared_ptr<Link>& link);
    // Whether the outstanding invitation keeps the connection for `noteId`; one for another note is
    // withdrawn.
    bool keepsConnectionFor(const std::string& noteId);
    // Withdraws the outstanding invitation, if any.
    void withdrawOutstanding();
    // A stroke went out: the time the user started drawing, for the invitation it may bring.
    void startedDrawing();
    // The session ended: the user draws afresh in the next one.
    void stoppedDrawing() { drawingSinceMillis = 0; }

    int64_t drawingSinceMillis = 0;
    std::optional<OutstandingInvite> outstanding;

  private:
    Task<void> collectCandidates(AsyncStream<PeerSignal> signals,
                                 std::shared_ptr<std::vector<std::string>> into);
    // Closes the transport and withdraws the invitation that could not be used.
    Task<void> abandonInvite(std::shared_ptr<PeerTransport> transport, std::string inviteId);
    Task<void> awaitInviteAnswer(std::shared_ptr<Link> link, std::string inviteId);
    Task<void> pollInviteCandidates(std::shared_ptr<Link> link, std::string inviteId);

    void log(const std::string& line) { uses.outputs.log(line); }

    Uses uses;
    SomebodyElseDraws somebodyElseDraws;
    std::shared_ptr<Job> inviting;                                // the job making an invitation
    std::map<std::string, std::shared_ptr<Doorbell>> answerPolls; // rung when a sent invitation is answered
};

} // namespace orvi::liveLinks
