#include "OrviLive/LiveInvitations.h"

#include "OrviCore/Live/CandidatePayload.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"
#include "OrviLive/LiveOffers.h"
#include "OrviLive/LivePeerLinks.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/LiveSessions.h"
#include "OrviLive/LiveSignalDelivery.h"

#include <algorithm>

namespace orvi::liveLinks {

namespace {

// Detached work: it holds its own references and never touches the engine; failures are dropped.
Task<void> cancelInvite(std::shared_ptr<LiveInviteSignaling> invites, std::string inviteId) {
    co_await invites->cancelInvite(std::move(inviteId));
}

} // namespace

Task<void> Invitations::considerInviting(std::shared_ptr<Window> in) {
    const std::optional<Current>& current = uses.sessions.current;
    const auto stillCurrent = [&] { return current && current->session.sessionId == in->session.sessionId; };
    while (stillCurrent()) {
        const std::string noteId = in->session.noteId.value_or("");
        if (!noteId.empty() && somebodyElseDraws && somebodyElseDraws(in->session.conversationId, noteId)) {
            log("another person is drawing this note; asking them to join");
            co_await uses.runtime.sleep(uses.timing.inviteArrivalGrace);
            break;
        }
        if (drawingSinceMillis == 0) {
            co_await uses.runtime.sleep(uses.timing.inviteDrawingCheck);
            continue;
        }
        const int64_t drawn = uses.runtime.now() - drawingSinceMillis;
        if (drawn >= uses.timing.inviteAfterDrawing) {
            break;
        }
        co_await uses.runtime.sleep(uses.timing.inviteAfterDrawing - drawn);
    }
    if (!stillCurrent() || in->peerSeen || in->invited) {
        co_return;
    }
    in->invited = true;
    LiveSession session = in->session;
    co_await invite(std::move(session));
}

Task<void> Invitations::collectCandidates(AsyncStream<PeerSignal> signals,
                                          std::shared_ptr<std::vector<std::string>> into) {
    while (auto signal = co_await signals.next()) {
        if (const auto* candidate = std::get_if<PeerSignal::LocalCandidate>(&signal->value)) {
            into->push_back(CandidatePayload::line(candidate->mid, candidate->index, candidate->sdp));
        }
    }
}

Task<void> Invitations::abandonInvite(std::shared_ptr<PeerTransport> transport, std::string inviteId) {
    transport->close();
    co_await uses.setup.invites->cancelInvite(std::move(inviteId));
}

Task<void> Invitations::invite(LiveSession session) {
    const std::optional<Current>& current = uses.sessions.current;
    if (!uses.setup.invites || !session.noteId || !current) {
        co_return;
    }
    const std::string noteId = *session.noteId;
    if (inviting && !inviting->isCancelled() && !inviting->isFinished()) {
        log("already asking somebody to draw");
        co_return;
    }
    if (outstanding && outstanding->noteId == noteId && uses.runtime.now() < outstanding->expiresAtMillis) {
        log("still waiting on the invitation sent a moment ago");
        co_return;
    }
    // A job cancelled with its window never comes back to clear this: it then counts as done.
    inviting = co_await currentJob();
    const auto transport = uses.setup.transports->makeTransport(current->ice, current->relayOnly);
    const auto gathered = std::make_shared<std::vector<std::string>>();
    const auto collector = uses.sessions.trackWindowTask(collectCandidates(transport->signals(), gathered));
    const auto giveUp = [&](const std::string& line) {
        collector->cancel();
        transport->close();
        log(line);
        inviting.reset();
    };
    auto offer = co_await transport->makeOffer();
    bool applied = false;
    if (offer) {
        PeerDescription local = *offer;
        applied = co_await transport->setLocalDescription(std::move(local));
    }
    if (!applied) {
        giveUp("could not prepare an invitation");
        co_return;
    }
    co_await uses.runtime.sleep(uses.timing.inviteFirstCandidates);
    std::vector<std::string> first = *gathered;
    const auto target = std::ranges::find_if(
        session.members, [&](const LiveMember& member) { return member.deviceId != uses.setup.me.deviceId; });
    std::optional<std::string> toDeviceId;
    if (target != session.members.end()) {
        toDeviceId = target->deviceId;
    }
    const auto local = transport->localDescription();
    std::string offerText = local ? local->sdp : offer->sdp;
    std::string conversationId = session.conversationId;
    std::string inviteNote = noteId;
    std::vector<std::string> candidates = first;
    auto created = co_await uses.setup.invites->createInvite(std::move(conversationId), std::move(inviteNote),
                                                             std::move(offerText), std::move(candidates),
                                                             std::move(toDeviceId));
    if (!created) {
        giveUp("could not ask anybody to draw");
        co_return;
    }
    if (target != session.members.end() && LiveRules::precedes(created->toDeviceId, uses.setup.me.deviceId)) {
        // The invitation coming the other way stands.
        collector->cancel();
        std::string inviteId = created->inviteId;
        co_await abandonInvite(transport, std::move(inviteId));
        log("withdrew an invitation in favour of " + LiveRules::shortId(created->toDeviceId));
        inviting.reset();
        co_return;
    }
    if (!current || current->session.sessionId != session.sessionId) {
        collector->cancel();
        std::string inviteId = created->inviteId;
        co_await abandonInvite(transport, std::move(inviteId));
        log("the window ended while the invitation was made");
        inviting.reset();
        co_return;
    }
    outstanding =
        OutstandingInvite{created->inviteId, created->expiresAtMillis, session.conversationId, noteId};
    // A link to the invited device from before (one lingering after another note) cannot carry the
    // offer the invitation sent: it goes, as it does on the answering side, so the invitation's own
    // transport links the two.
    const Links& links = uses.links.byDevice;
    if (const auto old = links.find(created->toDeviceId);
        old != links.end() && (!old->second->invite || old->second->invite->inviteId != created->inviteId)) {
        uses.links.dropLink(old->second);
    }
    const auto link =
        uses.links.makeLink(LiveMember{created->toUserId, created->toDeviceId, created->toIdentityPublicKey},
                            transport, InviteLink{created->inviteId, created->negotiationId});
    link->descriptionSent = true;
    link->offeredAtMillis = uses.runtime.now();
    collector->cancel();
    if (gathered->size() > first.size()) {
        const std::vector<std::string> later(gathered->begin() + static_cast<std::ptrdiff_t>(first.size()),
                                             gathered->end());
        std::string payload = CandidatePayload::encode(later);
        co_await uses.signals.deliverCandidates(link, std::move(payload));
    }
    uses.offers.offered.insert(created->toDeviceId);
    log("invited " + LiveRules::shortId(created->toDeviceId) + " to draw");
    std::string inviteId = created->inviteId;
    uses.sessions.trackWindowTask(awaitInviteAnswer(link, std::move(inviteId)));
    inviting.reset();
}

Task<void> Invitations::awaitInviteAnswer(std::shared_ptr<Link> link, std::string inviteId) {
    if (!uses.setup.invites) {
        co_return;
    }
    const auto answered = Doorbell::make(uses.runtime);
    answerPolls[inviteId] = answered;
    int64_t waited = 0;
    while (uses.links.isCurrent(*link)) {
        std::string asked = inviteId;
        const auto reply = co_await uses.setup.invites->answer(std::move(asked));
        if (!reply) {
            log("no answer to the invitation");
            break;
        }
        if (reply->status != LiveInviteStatus::pending) {
            if (outstanding && outstanding->inviteId == inviteId) {
                outstanding.reset();
            }
            if (reply->status == LiveInviteStatus::accepted && reply->answer) {
                PeerDescription answer{PeerDescription::Kind::answer, *reply->answer};
                const bool applied = co_await link->transport->setRemoteDescription(std::move(answer));
                log(applied ? "invitation accepted by " + LiveRules::shortId(link->peer.deviceId)
                            : std::string("the invitation's answer did not apply"));
                std::string polled = inviteId;
                co_await pollInviteCandidates(link, std::move(polled));
            } else {
                log("the invitation is " + LiveRules::lowerCase(rawValue(reply->status)));
            }
            break;
        }
        if (link->proven()) {
            break;
        }
        const int64_t wait = waited < uses.timing.inviteAnswerFastWindow ? uses.timing.inviteAnswerPoll
                                                                         : uses.timing.inviteAnswerSlowPoll;
        waited += wait;
        co_await answered->wait(wait);
    }
    if (const auto entry = answerPolls.find(inviteId);
        entry != answerPolls.end() && entry->second == answered) {
        answerPolls.erase(entry);
    }
}

void Invitations::inviteAnswered(const std::string& inviteId) {
    if (const auto entry = answerPolls.find(inviteId); entry != answerPolls.end()) {
        entry->second->ring();
    }
}

Task<void> Invitations::pollInviteCandidates(std::shared_ptr<Link> link, std::string inviteId) {
    int64_t cursor = 0;
    while (uses.setup.invites && uses.links.isCurrent(*link) && !link->proven()) {
        std::string asked = inviteId;
        const auto page = co_await uses.setup.invites->candidatesAfter(std::move(asked), cursor);
        if (!page) {
            co_return;
        }
        for (const std::string& line : page->candidates) {
            auto candidate = CandidatePayload::parse(line);
            if (!candidate) {
                continue;
            }
            if (auto type = LiveRules::candidateType(candidate->candidate)) {
                uses.outputs.diagnostics.remoteCandidateTypes.insert(std::move(*type));
            }
            link->transport->addCandidate(std::move(candidate->sdpMid), candidate->sdpMLineIndex,
                                          std::move(candidate->candidate));
        }
        cursor = std::max(cursor, page->nextAfter);
        if (link->proven()) {
            co_return;
        }
        co_await uses.runtime.sleep(uses.timing.inviteCandidatePoll);
    }
}

void Invitations::withdrawOutstanding() {
    if (!outstanding) {
        return;
    }
    const OutstandingInvite taken = *std::exchange(outstanding, std::nullopt);
    log("withdrawing the invitation for a note this device has left");
    if (uses.setup.invites) {
        uses.sessions.trackEndingPost(cancelInvite(uses.setup.invites, taken.inviteId));
    }
}

bool Invitations::keepsConnectionFor(const std::string& noteId) {
    if (outstanding && uses.runtime.now() < outstanding->expiresAtMillis && outstanding->noteId == noteId) {
        log("keeping the invitation's connection for this note");
        return true;
    }
    if (outstanding && outstanding->noteId != noteId) {
        withdrawOutstanding();
    }
    return false;
}

void Invitations::accepted(const LiveInviteBootstrap& bootstrap, const std::shared_ptr<Link>& link) {
    outstanding = OutstandingInvite{bootstrap.inviteId, bootstrap.expiresAtMillis, bootstrap.conversationId,
                                    bootstrap.noteId};
    std::string polled = bootstrap.inviteId;
    link->tasks.push_back(uses.runtime.start(pollInviteCandidates(link, std::move(polled))));
}

void Invitations::startedDrawing() {
    if (drawingSinceMillis == 0) {
        drawingSinceMillis = uses.runtime.now();
    }
}

} // namespace orvi::liveLinks
