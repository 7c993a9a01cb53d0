#include "OrviLive/LiveInvitations.h"

#include "OrviCore/Live/CandidatePayload.h"
#include "OrviLive/LiveLinks.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveLinksWindow.h"
#include "OrviLive/LiveRules.h"

#include <algorithm>
#include <cctype>

namespace orvi::liveLinks {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered;
}

// Detached work: it holds its own references and never touches the engine; failures are dropped.
Task<void> cancelInvite(std::shared_ptr<LiveInviteSignaling> invites, std::string inviteId) {
    co_await invites->cancelInvite(std::move(inviteId));
}

} // namespace

LiveSession Invitations::bootstrapSession(const LiveInviteBootstrap& bootstrap) {
    return LiveSession{.sessionId = bootstrap.sessionId,
                       .conversationId = bootstrap.conversationId,
                       .noteId = bootstrap.noteId,
                       .roomId = bootstrap.roomId,
                       .initiatorDeviceId = bootstrap.fromDeviceId,
                       .expiresAt = bootstrap.expiresAtMillis,
                       .members = {LiveMember{bootstrap.fromUserId, bootstrap.fromDeviceId,
                                              bootstrap.fromIdentityPublicKey}}};
}

Task<void> Invitations::considerInviting(std::shared_ptr<Window> in) {
    const std::optional<Current>& current = engine.sessions().current;
    const auto stillCurrent = [&] { return current && current->session.sessionId == in->session.sessionId; };
    while (stillCurrent()) {
        const std::string noteId = in->session.noteId.value_or("");
        if (!noteId.empty() && somebodyElseDraws && somebodyElseDraws(in->session.conversationId, noteId)) {
            log("another person is drawing this note; asking them to join");
            co_await runtime().sleep(timing().inviteArrivalGrace);
            break;
        }
        if (drawingSinceMillis == 0) {
            co_await runtime().sleep(timing().inviteDrawingCheck);
            continue;
        }
        const int64_t drawn = runtime().now() - drawingSinceMillis;
        if (drawn >= timing().inviteAfterDrawing) {
            break;
        }
        co_await runtime().sleep(timing().inviteAfterDrawing - drawn);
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
    co_await setup().invites->cancelInvite(std::move(inviteId));
}

Task<void> Invitations::invite(LiveSession session) {
    const std::optional<Current>& current = engine.sessions().current;
    if (!setup().invites || !session.noteId || !current) {
        co_return;
    }
    const std::string noteId = *session.noteId;
    if (inviting && !inviting->isCancelled() && !inviting->isFinished()) {
        log("already asking somebody to draw");
        co_return;
    }
    if (outstanding && outstanding->noteId == noteId && runtime().now() < outstanding->expiresAtMillis) {
        log("still waiting on the invitation sent a moment ago");
        co_return;
    }
    // A job cancelled with its window never comes back to clear this: it then counts as done.
    inviting = co_await currentJob();
    const auto transport = setup().transports->makeTransport(current->ice, current->relayOnly);
    const auto gathered = std::make_shared<std::vector<std::string>>();
    const auto collector =
        engine.sessions().trackWindowTask(collectCandidates(transport->signals(), gathered));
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
    co_await runtime().sleep(timing().inviteFirstCandidates);
    std::vector<std::string> first = *gathered;
    const auto target = std::ranges::find_if(
        session.members, [&](const LiveMember& member) { return member.deviceId != setup().me.deviceId; });
    std::optional<std::string> toDeviceId;
    if (target != session.members.end()) {
        toDeviceId = target->deviceId;
    }
    const auto local = transport->localDescription();
    std::string offerText = local ? local->sdp : offer->sdp;
    std::string conversationId = session.conversationId;
    std::string inviteNote = noteId;
    std::vector<std::string> candidates = first;
    auto created = co_await setup().invites->createInvite(std::move(conversationId), std::move(inviteNote),
                                                          std::move(offerText), std::move(candidates),
                                                          std::move(toDeviceId));
    if (!created) {
        giveUp("could not ask anybody to draw");
        co_return;
    }
    if (target != session.members.end() && LiveRules::precedes(created->toDeviceId, setup().me.deviceId)) {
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
    const Links& links = engine.links().byDevice;
    if (const auto old = links.find(created->toDeviceId);
        old != links.end() && (!old->second->invite || old->second->invite->inviteId != created->inviteId)) {
        engine.links().dropLink(old->second);
    }
    const auto link = engine.links().makeLink(
        LiveMember{created->toUserId, created->toDeviceId, created->toIdentityPublicKey}, transport,
        InviteLink{created->inviteId, created->negotiationId});
    link->descriptionSent = true;
    link->offeredAtMillis = runtime().now();
    collector->cancel();
    if (gathered->size() > first.size()) {
        const std::vector<std::string> later(gathered->begin() + static_cast<std::ptrdiff_t>(first.size()),
                                             gathered->end());
        std::string payload = CandidatePayload::encode(later);
        co_await engine.signals().deliverCandidates(link, std::move(payload));
    }
    engine.offers().offered.insert(created->toDeviceId);
    log("invited " + LiveRules::shortId(created->toDeviceId) + " to draw");
    std::string inviteId = created->inviteId;
    engine.sessions().trackWindowTask(awaitInviteAnswer(link, std::move(inviteId)));
    inviting.reset();
}

Task<void> Invitations::awaitInviteAnswer(std::shared_ptr<Link> link, std::string inviteId) {
    if (!setup().invites) {
        co_return;
    }
    const auto answered = Doorbell::make(runtime());
    answerPolls[inviteId] = answered;
    int64_t waited = 0;
    while (engine.links().isCurrent(*link)) {
        std::string asked = inviteId;
        const auto reply = co_await setup().invites->answer(std::move(asked));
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
                log("the invitation is " + lowerCase(rawValue(reply->status)));
            }
            break;
        }
        if (link->proven()) {
            break;
        }
        const int64_t wait = waited < timing().inviteAnswerFastWindow ? timing().inviteAnswerPoll
                                                                      : timing().inviteAnswerSlowPoll;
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
    while (setup().invites && engine.links().isCurrent(*link) && !link->proven()) {
        std::string asked = inviteId;
        const auto page = co_await setup().invites->candidatesAfter(std::move(asked), cursor);
        if (!page) {
            co_return;
        }
        for (const std::string& line : page->candidates) {
            auto candidate = CandidatePayload::parse(line);
            if (!candidate) {
                continue;
            }
            if (auto type = LiveRules::candidateType(candidate->candidate)) {
                engine.outputs().diagnostics.remoteCandidateTypes.insert(std::move(*type));
            }
            link->transport->addCandidate(std::move(candidate->sdpMid), candidate->sdpMLineIndex,
                                          std::move(candidate->candidate));
        }
        cursor = std::max(cursor, page->nextAfter);
        if (link->proven()) {
            co_return;
        }
        co_await runtime().sleep(timing().inviteCandidatePoll);
    }
}

void Invitations::keepPrepared(const std::vector<std::string>& inviteIds) {
    const auto listed = [&](const std::string& id) {
        return std::ranges::find(inviteIds, id) != inviteIds.end();
    };
    std::vector<std::string> gone;
    for (const auto& [id, prepared] : preparedAnswers) {
        if (!listed(id)) {
            gone.push_back(id);
        }
    }
    for (const std::string& id : gone) {
        dropPrepared(id, "it is not on the table any more");
    }
    std::erase_if(preparations, [&](const auto& entry) {
        if (listed(entry.first)) {
            return false;
        }
        entry.second->cancel();
        return true;
    });
    for (const std::string& id : inviteIds) {
        if (preparedAnswers.contains(id) || preparations.contains(id)) {
            continue;
        }
        if (static_cast<int64_t>(preparedAnswers.size()) >= timing().maxPreparedInvites) {
            const auto earliest = std::ranges::min_element(preparedAnswers, {}, [](const auto& entry) {
                return entry.second.bootstrap.expiresAtMillis;
            });
            const std::string evicted = earliest->first;
            dropPrepared(evicted, "another invitation is in front of you");
        }
        std::string preparing = id;
        preparations[id] = runtime().start(prepareAndAnswerHeld(std::move(preparing)));
    }
}

Task<void> Invitations::prepareAndAnswerHeld(std::string inviteId) {
    const auto self = co_await currentJob();
    std::string preparing = inviteId;
    co_await prepareAnswer(std::move(preparing));
    if (const auto entry = preparations.find(inviteId);
        entry != preparations.end() && entry->second == self) {
        preparations.erase(entry);
    }
    answerHeldInvites();
}

Task<void> Invitations::prepareAnswer(std::string inviteId) {
    const std::optional<IceConfiguration>& cachedIce = engine.sessions().cachedIce;
    if (!setup().invites) {
        co_return;
    }
    const int64_t started = runtime().now();
    std::string asked = inviteId;
    auto bootstrap = co_await setup().invites->bootstrap(std::move(asked));
    if (!bootstrap || bootstrap->fromDeviceId.empty() || bootstrap->fromIdentityPublicKey.empty() ||
        runtime().now() >= bootstrap->expiresAtMillis) {
        co_return;
    }
    IceConfiguration ice;
    if (LiveRules::canReuseIce(cachedIce, runtime().now(), timing())) {
        ice = *cachedIce;
    } else {
        std::string forInvite = inviteId;
        auto fetched = co_await setup().invites->iceServers(std::move(forInvite));
        if (!fetched) {
            co_return;
        }
        ice = std::move(*fetched);
    }
    const auto transport = setup().transports->makeTransport(ice, false);
    PeerDescription offer{PeerDescription::Kind::offer, bootstrap->offer};
    const bool applied = co_await transport->setRemoteDescription(std::move(offer));
    const std::string from = LiveRules::shortId(bootstrap->fromDeviceId);
    if (!applied) {
        transport->close();
        log("the offer in " + from + "'s invitation did not apply");
        co_return;
    }
    if (const auto earlier = preparedAnswers.find(inviteId); earlier != preparedAnswers.end()) {
        earlier->second.transport->close();
    }
    preparedAnswers.insert_or_assign(
        inviteId, PreparedInvite{*bootstrap, bootstrapSession(*bootstrap), std::move(ice), transport});
    log("prepared the answer to " + from + "'s invitation in " + std::to_string(runtime().now() - started) +
        "ms");
}

void Invitations::dropPrepared(const std::string& inviteId, const std::string& reason) {
    const auto entry = preparedAnswers.find(inviteId);
    if (entry == preparedAnswers.end()) {
        return;
    }
    entry->second.transport->close();
    preparedAnswers.erase(entry);
    log("dropped the prepared answer for " + LiveRules::shortId(inviteId) + ": " + reason);
}

void Invitations::setHeldInviteAnswered(HeldInviteAnswered answered, std::shared_ptr<Executor> onMainThread) {
    heldInviteAnswered = std::move(answered);
    mainThread = std::move(onMainThread);
}

void Invitations::answerHeldInvites() {
    const std::string& viewingNoteId = engine.note().viewingNoteId;
    const bool busy = engine.links().anyProven() && engine.sessions().sessionNoteId == viewingNoteId;
    if (busy || viewingNoteId.empty()) {
        return;
    }
    for (const auto& [id, prepared] : preparedAnswers) {
        if (prepared.bootstrap.noteId == viewingNoteId && answeringHeld.insert(id).second) {
            std::string inviteId = id;
            LiveInviteBootstrap bootstrap = prepared.bootstrap;
            runtime().start(answerHeld(std::move(inviteId), std::move(bootstrap)));
        }
    }
}

Task<void> Invitations::answerHeld(std::string inviteId, LiveInviteBootstrap bootstrap) {
    std::optional<IceConfiguration> noIce;
    const bool answered = co_await answerInvite(std::move(bootstrap), std::move(noIce));
    const std::string shortId = LiveRules::shortId(inviteId);
    if (answered) {
        log("answered " + shortId + "'s invitation: this note is already open");
        std::string told = inviteId;
        co_await tellHost(std::move(told));
    } else {
        log("could not answer " + shortId + "'s invitation for the open note");
    }
    answeringHeld.erase(inviteId);
}

Task<void> Invitations::tellHost(std::string inviteId) {
    if (!heldInviteAnswered || !mainThread) {
        co_return;
    }
    const auto done = Doorbell::make(runtime());
    mainThread->post([answered = heldInviteAnswered, inviteId, done] {
        answered(inviteId);
        done->ring();
    });
    co_await done->wait(std::nullopt);
}

Task<std::optional<LiveInviteBootstrap>> Invitations::answerPrepared(std::string inviteId) {
    if (const auto preparing = preparations.find(inviteId); preparing != preparations.end()) {
        const std::shared_ptr<Job> job = preparing->second;
        const int64_t until = runtime().monotonicMillis() + timing().preparedInviteWait;
        while (!job->isFinished() && !job->isCancelled() && runtime().monotonicMillis() < until) {
            co_await runtime().sleep(
                std::min<int64_t>(timing().descriptionGatherTick, until - runtime().monotonicMillis()));
        }
    }
    const auto prepared = preparedAnswers.find(inviteId);
    if (prepared == preparedAnswers.end()) {
        co_return std::nullopt;
    }
    LiveInviteBootstrap bootstrap = prepared->second.bootstrap;
    std::optional<IceConfiguration> noIce;
    LiveInviteBootstrap answering = bootstrap;
    const bool answered = co_await answerInvite(std::move(answering), std::move(noIce));
    if (!answered) {
        co_return std::nullopt;
    }
    co_return std::optional<LiveInviteBootstrap>(std::move(bootstrap));
}

Task<bool> Invitations::answerInvite(LiveInviteBootstrap bootstrap, std::optional<IceConfiguration> ice) {
    Sessions& sessions = engine.sessions();
    if (!setup().invites) {
        co_return false;
    }
    if (bootstrap.fromDeviceId.empty() || bootstrap.fromIdentityPublicKey.empty()) {
        log("invitation without a peer to prove; refused");
        co_return false;
    }
    std::optional<PreparedInvite> prepared;
    if (const auto entry = preparedAnswers.find(bootstrap.inviteId); entry != preparedAnswers.end()) {
        prepared = std::move(entry->second);
        preparedAnswers.erase(entry);
        if (prepared->bootstrap.negotiationId != bootstrap.negotiationId) {
            prepared->transport->close();
            prepared.reset();
        }
    }
    const LiveSession session = prepared ? prepared->session : bootstrapSession(bootstrap);
    std::optional<IceConfiguration> chosen;
    for (const auto* candidate :
         {prepared ? &prepared->ice : nullptr, sessions.cachedIce ? &*sessions.cachedIce : nullptr,
          ice ? &*ice : nullptr}) {
        if (candidate && LiveRules::canReuseIce(*candidate, runtime().now(), timing())) {
            chosen = *candidate;
            break;
        }
    }
    if (!chosen) {
        std::string forInvite = bootstrap.inviteId;
        auto fetched = co_await setup().invites->iceServers(std::move(forInvite));
        if (fetched) {
            chosen = std::move(*fetched);
        } else if (!bootstrap.sessionId.empty()) {
            std::string joining = bootstrap.sessionId;
            co_await setup().signaling->joinSession(std::move(joining));
            std::string asking = bootstrap.sessionId;
            auto fromSession = co_await setup().signaling->iceConfiguration(std::move(asking));
            if (fromSession) {
                chosen = std::move(*fromSession);
            }
        }
        if (!chosen) {
            if (prepared) {
                prepared->transport->close();
            }
            log("no ICE configuration");
            co_return false;
        }
    }
    sessions.cachedIce = chosen;
    if (sessions.current && sessions.current->session.sessionId != session.sessionId &&
        sessions.current->session.noteId.value_or("") != bootstrap.noteId) {
        engine.endSession();
    }
    sessions.current = Current{.session = session,
                               .ice = *chosen,
                               .relayOnly = false,
                               .conversationId = bootstrap.conversationId,
                               .noteId = bootstrap.noteId};
    sessions.sessionNoteId = bootstrap.noteId;
    engine.rooms().id = bootstrap.roomId;
    const Links& links = engine.links().byDevice;
    if (const auto existing = links.find(bootstrap.fromDeviceId);
        existing != links.end() &&
        (!existing->second->invite || existing->second->invite->inviteId != bootstrap.inviteId)) {
        engine.links().dropLink(existing->second);
    }
    const auto link = engine.links().makeLink(
        LiveMember{bootstrap.fromUserId, bootstrap.fromDeviceId, bootstrap.fromIdentityPublicKey},
        prepared ? prepared->transport : nullptr, InviteLink{bootstrap.inviteId, bootstrap.negotiationId});
    link->lastSeenMillis = runtime().now();
    engine.offers().offered.insert(bootstrap.fromDeviceId);
    if (!prepared) {
        PeerDescription offer{PeerDescription::Kind::offer, bootstrap.offer};
        const bool applied = co_await link->transport->setRemoteDescription(std::move(offer));
        if (!applied) {
            engine.links().dropLink(link);
            log("the invitation's offer did not apply");
            co_return false;
        }
    }
    link->descriptionSent = false;
    auto answer = co_await link->transport->makeAnswer();
    bool applied = false;
    if (answer) {
        PeerDescription local = *answer;
        applied = co_await link->transport->setLocalDescription(std::move(local));
    }
    if (!applied) {
        engine.links().dropLink(link);
        log("could not answer the invitation");
        co_return false;
    }
    std::vector<std::string> candidates = std::exchange(link->heldCandidates, {});
    link->descriptionSent = true;
    const auto local = link->transport->localDescription();
    std::string answerText = local ? local->sdp : answer->sdp;
    std::string inviteId = bootstrap.inviteId;
    std::string negotiationId = bootstrap.negotiationId;
    const auto accepted = co_await setup().invites->acceptInvite(
        std::move(inviteId), std::move(negotiationId), std::move(answerText), std::move(candidates));
    if (!accepted) {
        engine.links().dropLink(link);
        log("the invitation was already over");
        co_return false;
    }
    if (*accepted == LiveInviteStatus::cancelled || *accepted == LiveInviteStatus::expired) {
        engine.links().dropLink(link);
        log("the invitation was " + lowerCase(rawValue(*accepted)));
        co_return false;
    }
    outstanding = OutstandingInvite{bootstrap.inviteId, bootstrap.expiresAtMillis, bootstrap.conversationId,
                                    bootstrap.noteId};
    std::string polled = bootstrap.inviteId;
    link->tasks.push_back(runtime().start(pollInviteCandidates(link, std::move(polled))));
    sessions.signallingGone = false;
    engine.outputs().diagnostics.sessionId = session.sessionId;
    engine.setState(ConnectionState::connecting);
    log("answering an invitation from " + LiveRules::shortId(bootstrap.fromDeviceId));
    if (!session.sessionId.empty()) {
        if (sessions.job) {
            sessions.job->cancel();
        }
        LiveSession joined = session;
        sessions.job = runtime().start(joinAndOpenWindow(std::move(joined)));
    }
    co_return true;
}

void Invitations::withdrawOutstanding() {
    if (!outstanding) {
        return;
    }
    const OutstandingInvite taken = *std::exchange(outstanding, std::nullopt);
    log("withdrawing the invitation for a note this device has left");
    if (setup().invites) {
        runtime().start(cancelInvite(setup().invites, taken.inviteId));
    }
}

bool Invitations::keepsConnectionFor(const std::string& noteId) {
    if (outstanding && runtime().now() < outstanding->expiresAtMillis && outstanding->noteId == noteId) {
        log("keeping the invitation's connection for this note");
        return true;
    }
    if (outstanding && outstanding->noteId != noteId) {
        withdrawOutstanding();
    }
    return false;
}

void Invitations::startedDrawing() {
    if (drawingSinceMillis == 0) {
        drawingSinceMillis = runtime().now();
    }
}

Task<void> Invitations::joinAndOpenWindow(LiveSession session) {
    std::string sessionId = session.sessionId;
    co_await setup().signaling->joinSession(std::move(sessionId));
    co_await engine.sessions().openWindow(std::move(session));
}

} // namespace orvi::liveLinks
