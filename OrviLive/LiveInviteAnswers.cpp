#include "OrviLive/LiveInviteAnswers.h"

#include "OrviLive/LiveInvitations.h"
#include "OrviLive/LiveLinksLink.h"
#include "OrviLive/LiveOffers.h"
#include "OrviLive/LivePeerLinks.h"
#include "OrviLive/LiveRooms.h"
#include "OrviLive/LiveRules.h"
#include "OrviLive/LiveSessions.h"
#include "OrviLive/LiveStatus.h"

#include <algorithm>

namespace orvi::liveLinks {

void InviteAnswers::keepPrepared(const std::vector<std::string>& inviteIds) {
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
        if (static_cast<int64_t>(preparedAnswers.size()) >= uses.timing.maxPreparedInvites) {
            const auto earliest = std::ranges::min_element(preparedAnswers, {}, [](const auto& entry) {
                return entry.second.bootstrap.expiresAtMillis;
            });
            const std::string evicted = earliest->first;
            dropPrepared(evicted, "another invitation is in front of you");
        }
        std::string preparing = id;
        preparations[id] = uses.runtime.start(prepareAndAnswerHeld(std::move(preparing)));
    }
}

Task<void> InviteAnswers::prepareAndAnswerHeld(std::string inviteId) {
    const auto self = co_await currentJob();
    std::string preparing = inviteId;
    co_await prepareAnswer(std::move(preparing));
    if (const auto entry = preparations.find(inviteId);
        entry != preparations.end() && entry->second == self) {
        preparations.erase(entry);
    }
    answerHeldInvites();
}

Task<void> InviteAnswers::prepareAnswer(std::string inviteId) {
    const std::optional<IceConfiguration>& cachedIce = uses.sessions.cachedIce;
    if (!uses.setup.invites) {
        co_return;
    }
    const int64_t started = uses.runtime.now();
    std::string asked = inviteId;
    auto bootstrap = co_await uses.setup.invites->bootstrap(std::move(asked));
    if (!bootstrap || bootstrap->fromDeviceId.empty() || bootstrap->fromIdentityPublicKey.empty() ||
        uses.runtime.now() >= bootstrap->expiresAtMillis) {
        co_return;
    }
    IceConfiguration ice;
    if (LiveRules::canReuseIce(cachedIce, uses.runtime.now(), uses.timing)) {
        ice = *cachedIce;
    } else {
        std::string forInvite = inviteId;
        auto fetched = co_await uses.setup.invites->iceServers(std::move(forInvite));
        if (!fetched) {
            co_return;
        }
        ice = std::move(*fetched);
    }
    const auto transport = uses.setup.transports->makeTransport(ice, false);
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
    log("prepared the answer to " + from + "'s invitation in " +
        std::to_string(uses.runtime.now() - started) + "ms");
}

void InviteAnswers::dropPrepared(const std::string& inviteId, const std::string& reason) {
    const auto entry = preparedAnswers.find(inviteId);
    if (entry == preparedAnswers.end()) {
        return;
    }
    entry->second.transport->close();
    preparedAnswers.erase(entry);
    log("dropped the prepared answer for " + LiveRules::shortId(inviteId) + ": " + reason);
}

void InviteAnswers::setHeldInviteAnswered(HeldInviteAnswered answered,
                                          std::shared_ptr<Executor> onMainThread) {
    heldInviteAnswered = std::move(answered);
    mainThread = std::move(onMainThread);
}

void InviteAnswers::answerHeldInvites() {
    const std::string& viewingNoteId = uses.viewingNoteId;
    const bool busy = uses.links.anyProven() && uses.sessions.sessionNoteId == viewingNoteId;
    if (busy || viewingNoteId.empty()) {
        return;
    }
    for (const auto& [id, prepared] : preparedAnswers) {
        if (prepared.bootstrap.noteId == viewingNoteId && !answeringHeld.contains(id)) {
            std::string inviteId = id;
            LiveInviteBootstrap bootstrap = prepared.bootstrap;
            answeringHeld[id] = uses.runtime.start(answerHeld(std::move(inviteId), std::move(bootstrap)));
        }
    }
}

Task<void> InviteAnswers::answerHeld(std::string inviteId, LiveInviteBootstrap bootstrap) {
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

Task<void> InviteAnswers::tellHost(std::string inviteId) {
    if (!heldInviteAnswered || !mainThread) {
        co_return;
    }
    const auto done = Doorbell::make(uses.runtime);
    mainThread->post([answered = heldInviteAnswered, inviteId, done] {
        answered(inviteId);
        done->ring();
    });
    co_await done->wait(std::nullopt);
}

Task<std::optional<LiveInviteBootstrap>> InviteAnswers::answerPrepared(std::string inviteId) {
    if (const auto preparing = preparations.find(inviteId); preparing != preparations.end()) {
        const std::shared_ptr<Job> job = preparing->second;
        const int64_t until = uses.runtime.monotonicMillis() + uses.timing.preparedInviteWait;
        while (!job->isFinished() && !job->isCancelled() && uses.runtime.monotonicMillis() < until) {
            co_await uses.runtime.sleep(
                std::min<int64_t>(uses.timing.descriptionGatherTick, until - uses.runtime.monotonicMillis()));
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

Task<bool> InviteAnswers::answerInvite(LiveInviteBootstrap bootstrap, std::optional<IceConfiguration> ice) {
    Sessions& sessions = uses.sessions;
    if (!uses.setup.invites) {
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
        if (candidate && LiveRules::canReuseIce(*candidate, uses.runtime.now(), uses.timing)) {
            chosen = *candidate;
            break;
        }
    }
    if (!chosen) {
        std::string forInvite = bootstrap.inviteId;
        auto fetched = co_await uses.setup.invites->iceServers(std::move(forInvite));
        if (fetched) {
            chosen = std::move(*fetched);
        } else if (!bootstrap.sessionId.empty()) {
            std::string joining = bootstrap.sessionId;
            co_await uses.setup.signaling->joinSession(std::move(joining));
            std::string asking = bootstrap.sessionId;
            auto fromSession = co_await uses.setup.signaling->iceConfiguration(std::move(asking));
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
        uses.sessions.endSession();
    }
    sessions.current = Current{.session = session,
                               .ice = *chosen,
                               .relayOnly = false,
                               .conversationId = bootstrap.conversationId,
                               .noteId = bootstrap.noteId};
    sessions.sessionNoteId = bootstrap.noteId;
    uses.rooms.id = bootstrap.roomId;
    const Links& links = uses.links.byDevice;
    if (const auto existing = links.find(bootstrap.fromDeviceId);
        existing != links.end() &&
        (!existing->second->invite || existing->second->invite->inviteId != bootstrap.inviteId)) {
        uses.links.dropLink(existing->second);
    }
    const auto link = uses.links.makeLink(
        LiveMember{bootstrap.fromUserId, bootstrap.fromDeviceId, bootstrap.fromIdentityPublicKey},
        prepared ? prepared->transport : nullptr, InviteLink{bootstrap.inviteId, bootstrap.negotiationId});
    link->lastSeenMillis = uses.runtime.now();
    uses.offers.offered.insert(bootstrap.fromDeviceId);
    if (!prepared) {
        PeerDescription offer{PeerDescription::Kind::offer, bootstrap.offer};
        const bool applied = co_await link->transport->setRemoteDescription(std::move(offer));
        if (!applied) {
            uses.links.dropLink(link);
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
        uses.links.dropLink(link);
        log("could not answer the invitation");
        co_return false;
    }
    std::vector<std::string> candidates = std::exchange(link->heldCandidates, {});
    link->descriptionSent = true;
    const auto local = link->transport->localDescription();
    std::string answerText = local ? local->sdp : answer->sdp;
    std::string inviteId = bootstrap.inviteId;
    std::string negotiationId = bootstrap.negotiationId;
    const auto accepted = co_await uses.setup.invites->acceptInvite(
        std::move(inviteId), std::move(negotiationId), std::move(answerText), std::move(candidates));
    if (!accepted) {
        uses.links.dropLink(link);
        log("the invitation was already over");
        co_return false;
    }
    if (*accepted == LiveInviteStatus::cancelled || *accepted == LiveInviteStatus::expired) {
        uses.links.dropLink(link);
        log("the invitation was " + LiveRules::lowerCase(rawValue(*accepted)));
        co_return false;
    }
    uses.invitations.accepted(bootstrap, link);
    sessions.signallingGone = false;
    uses.outputs.diagnostics.sessionId = session.sessionId;
    uses.status.set(ConnectionState::connecting);
    log("answering an invitation from " + LiveRules::shortId(bootstrap.fromDeviceId));
    if (!session.sessionId.empty()) {
        if (sessions.job) {
            sessions.job->cancel();
        }
        LiveSession joined = session;
        sessions.job = uses.runtime.start(joinAndOpenWindow(std::move(joined)));
    }
    co_return true;
}

Task<void> InviteAnswers::joinAndOpenWindow(LiveSession session) {
    std::string sessionId = session.sessionId;
    co_await uses.setup.signaling->joinSession(std::move(sessionId));
    co_await uses.sessions.openWindow(std::move(session));
}

LiveSession InviteAnswers::bootstrapSession(const LiveInviteBootstrap& bootstrap) {
    return LiveSession{.sessionId = bootstrap.sessionId,
                       .conversationId = bootstrap.conversationId,
                       .noteId = bootstrap.noteId,
                       .roomId = bootstrap.roomId,
                       .initiatorDeviceId = bootstrap.fromDeviceId,
                       .expiresAt = bootstrap.expiresAtMillis,
                       .members = {LiveMember{bootstrap.fromUserId, bootstrap.fromDeviceId,
                                              bootstrap.fromIdentityPublicKey}}};
}

void InviteAnswers::cancelJobs() {
    for (const auto* jobs : {&preparations, &answeringHeld}) {
        for (const auto& [inviteId, job] : *jobs) {
            job->cancel();
        }
    }
}

} // namespace orvi::liveLinks
