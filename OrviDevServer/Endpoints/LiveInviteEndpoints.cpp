#include "Orvi/API/Bodies/IceServerBodies.h"
#include "Orvi/API/Bodies/LiveInviteBodies.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/IceServers.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Push/PushRelay.h"
#include "OrviDevServer/ServerContext.h"

#include <charconv>

// Live invitations: one device asks another to draw on a note now, and the two trade an offer, an
// answer and ICE candidates through the server until their link stands.
namespace orvi::devserver {

namespace {

constexpr int64_t inviteLifetime = 2 * 60 * 1000;
constexpr size_t largestDescription = 64 * 1024;
constexpr int64_t mostCandidates = 50;
constexpr size_t longestCandidate = 1024;

struct Invite {
    std::string inviteId, conversationId, noteId, roomId, negotiationId;
    std::optional<std::string> sessionId, answer;
    std::string fromUserId, fromDeviceId, toUserId, toDeviceId, offer, status;
    int64_t expiresAt = 0;
    std::optional<int64_t> acceptedAt;
};

// The invitation named by the path for one of its two devices while its person is still in the
// conversation; anyone else, and whoever left or was removed, is told nothing. A pending invitation
// past its time reads as expired.
std::optional<Invite> ownInvite(Call& call) {
    auto found =
        firstRow(call.server->database.query("SELECT invite_id, conversation_id, note_id, room_id, "
                                             "negotiation_id, session_id, answer, from_user_id, "
                                             "from_device_id, to_user_id, to_device_id, offer, status, "
                                             "expires_at, accepted_at FROM live_invites i WHERE "
                                             "invite_id = ?1 AND ?2 IN (from_device_id, to_device_id) "
                                             "AND EXISTS (SELECT 1 FROM conversation_members m WHERE "
                                             "m.conversation_id = i.conversation_id AND m.user_id = ?3)",
                                             call.captures[0], call.caller.deviceId, call.caller.userId),
                 [](const SQLiteStatement& row) {
                     return Invite{.inviteId = row.text(0).value_or(""),
                                   .conversationId = row.text(1).value_or(""),
                                   .noteId = row.text(2).value_or(""),
                                   .roomId = row.text(3).value_or(""),
                                   .negotiationId = row.text(4).value_or(""),
                                   .sessionId = row.text(5),
                                   .answer = row.text(6),
                                   .fromUserId = row.text(7).value_or(""),
                                   .fromDeviceId = row.text(8).value_or(""),
                                   .toUserId = row.text(9).value_or(""),
                                   .toDeviceId = row.text(10).value_or(""),
                                   .offer = row.text(11).value_or(""),
                                   .status = row.text(12).value_or("EXPIRED"),
                                   .expiresAt = row.integer(13).value_or(0),
                                   .acceptedAt = row.integer(14)};
                 });
    if (!found || !*found) {
        return std::nullopt;
    }
    auto invite = std::move(**found);
    if (invite.status == "PENDING" && invite.expiresAt <= call.server->clock.now()) {
        invite.status = "EXPIRED";
    }
    return invite;
}

// Whether the two devices may still negotiate: pending or accepted, and within its time.
bool isOpen(const Invite& invite, int64_t now) {
    return (invite.status == "PENDING" || invite.status == "ACCEPTED") && invite.expiresAt > now;
}

HTTPResponse closedInvite() {
    return refusal(410, "INVITE_CLOSED", "the invitation is no longer open");
}

std::string publicKey(SQLiteConnection& database, const std::string& deviceId) {
    auto key =
        firstRow(database.query("SELECT identity_public_key FROM devices WHERE device_id = ?", deviceId),
                 [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
    return key && *key ? **key : "";
}

bool areCandidates(const std::vector<std::string>& candidates) {
    return static_cast<int64_t>(candidates.size()) <= mostCandidates &&
           std::ranges::all_of(candidates, [](const auto& candidate) {
               return !candidate.empty() && candidate.size() <= longestCandidate &&
                      candidate.find_first_of("\r\n") == std::string::npos;
           });
}

// Stores a side's candidates after those it sent before, up to the limit; how many it now has.
SQLiteResult<int64_t> addCandidates(SQLiteConnection& database, const std::string& inviteId,
                                    const std::string& deviceId, const std::vector<std::string>& candidates) {
    auto stored = database.integer("SELECT count(*) FROM live_invite_candidates WHERE invite_id = ? AND "
                                   "from_device_id = ?",
                                   inviteId, deviceId);
    if (!stored) {
        return std::unexpected(stored.error());
    }
    int64_t count = stored->value_or(0);
    for (const auto& candidate : candidates) {
        if (count >= mostCandidates) {
            break;
        }
        if (auto added =
                database.run("INSERT INTO live_invite_candidates (invite_id, from_device_id, position, "
                             "candidate) VALUES (?, ?, ?, ?)",
                             inviteId, deviceId, count, candidate);
            !added) {
            return std::unexpected(added.error());
        }
        ++count;
    }
    return count;
}

SQLiteResult<std::vector<std::string>> candidatesOf(SQLiteConnection& database, const std::string& inviteId,
                                                    const std::string& deviceId, int64_t after) {
    return texts(database.query("SELECT candidate FROM live_invite_candidates WHERE invite_id = ? AND "
                                "from_device_id = ? AND position >= ? ORDER BY position",
                                inviteId, deviceId, after));
}

// The invited device: the one named, or in a direct conversation the other person's newest device.
std::optional<std::pair<std::string, std::string>>
invitedDevice(Call& call, const std::string& conversationId, const std::optional<std::string>& named) {
    auto found = firstRow(
        call.server->database.query(
            "SELECT d.user_id, d.device_id FROM devices d JOIN conversation_members m ON m.user_id = "
            "d.user_id AND m.conversation_id = ?1 WHERE d.revoked_at IS NULL AND d.user_id != ?2 AND "
            "(?3 IS NULL OR d.device_id = ?3) ORDER BY d.created_at DESC LIMIT 1",
            conversationId, call.caller.userId, named),
        [](const SQLiteStatement& row) {
            return std::pair(row.text(0).value_or(""), row.text(1).value_or(""));
        });
    return found ? *found : std::nullopt;
}

HTTPResponse createInvite(Call& call) {
    auto body = requestBody<api::CreateLiveInviteRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto& database = call.server->database;
    const auto& conversationId = call.captures[0];
    if (visibleNoteConversation(database, body->noteId, call.caller.userId) != conversationId) {
        return notFound();
    }
    if (body->offer.empty() || body->offer.size() > largestDescription || !areCandidates(body->candidates) ||
        body->roomId) {
        return validationError("an invitation carries an offer of at most 64 KiB and at most 50 candidates");
    }
    const auto invited = invitedDevice(call, conversationId, body->toDeviceId);
    if (!invited) {
        return notFound();
    }
    const int64_t now = call.server->clock.now();
    auto session =
        firstRow(database.query("SELECT session_id, room_id FROM live_sessions WHERE note_id = ? AND "
                                "expires_at > ? ORDER BY created_at DESC LIMIT 1",
                                body->noteId, now),
                 [](const SQLiteStatement& row) {
                     return std::pair(row.text(0).value_or(""), row.text(1).value_or(""));
                 });
    if (!session) {
        return databaseFailure();
    }
    api::LiveInviteDTO made{.inviteId = newIdentifier(),
                            .roomId = *session ? (*session)->second : newIdentifier(),
                            .negotiationId = newIdentifier(),
                            .expiresAt = now + inviteLifetime,
                            .toUserId = invited->first,
                            .toDeviceId = invited->second,
                            .toIdentityPublicKey = publicKey(database, invited->second)};
    if (!database.run(
            "INSERT INTO live_invites (invite_id, conversation_id, note_id, room_id, session_id, "
            "negotiation_id, from_user_id, from_device_id, to_user_id, to_device_id, offer, status, "
            "expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'PENDING', ?)",
            made.inviteId, conversationId, body->noteId, made.roomId,
            *session ? std::optional((*session)->first) : std::nullopt, made.negotiationId,
            call.caller.userId, call.caller.deviceId, made.toUserId, made.toDeviceId, body->offer,
            made.expiresAt) ||
        !addCandidates(database, made.inviteId, call.caller.deviceId, body->candidates)) {
        return databaseFailure();
    }
    call.afterCommit.push_back(
        [pushes = &call.server->pushes, invite = PushRelay::LiveInvite{.inviteId = made.inviteId,
                                                                       .conversationId = conversationId,
                                                                       .noteId = body->noteId,
                                                                       .roomId = made.roomId,
                                                                       .fromUserId = call.caller.userId,
                                                                       .toDeviceId = made.toDeviceId,
                                                                       .expiresAt = made.expiresAt}] {
            pushes->announceLiveInvite(invite);
        });
    return answer(made, 201);
}

HTTPResponse bootstrap(Call& call) {
    const auto invite = ownInvite(call);
    if (!invite || invite->toDeviceId != call.caller.deviceId) {
        return notFound();
    }
    if (!isOpen(*invite, call.server->clock.now())) {
        return closedInvite();
    }
    auto& database = call.server->database;
    auto candidates = candidatesOf(database, invite->inviteId, invite->fromDeviceId, 0);
    if (!candidates) {
        return databaseFailure();
    }
    const auto count = static_cast<int64_t>(candidates->size());
    return answer(
        api::LiveInviteBootstrapDTO{.inviteId = invite->inviteId,
                                    .roomId = invite->roomId,
                                    .conversationId = invite->conversationId,
                                    .noteId = invite->noteId,
                                    .negotiationId = invite->negotiationId,
                                    .fromUserId = invite->fromUserId,
                                    .fromDeviceId = invite->fromDeviceId,
                                    .fromIdentityPublicKey = publicKey(database, invite->fromDeviceId),
                                    .sessionId = invite->sessionId.value_or(""),
                                    .offer = invite->offer,
                                    .candidates = std::move(*candidates),
                                    .candidateCount = count,
                                    .expiresAt = invite->expiresAt});
}

HTTPResponse accept(Call& call) {
    auto body = requestBody<api::AcceptLiveInviteRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto invite = ownInvite(call);
    if (!invite || invite->toDeviceId != call.caller.deviceId) {
        return notFound();
    }
    if (body->negotiationId != invite->negotiationId) {
        return refusal(409, "NEGOTIATION_MISMATCH", "the answer is for another negotiation");
    }
    if (body->answer.empty() || body->answer.size() > largestDescription ||
        !areCandidates(body->candidates)) {
        return validationError("an acceptance carries an answer of at most 64 KiB and at most 50 candidates");
    }
    // Only a pending invitation is accepted; any other answers its status as it stands.
    if (invite->status == "PENDING") {
        auto& database = call.server->database;
        const int64_t now = call.server->clock.now();
        if (!database.run("UPDATE live_invites SET status = 'ACCEPTED', answer = ?, accepted_at = ? WHERE "
                          "invite_id = ?",
                          body->answer, now, invite->inviteId) ||
            !addCandidates(database, invite->inviteId, call.caller.deviceId, body->candidates)) {
            return databaseFailure();
        }
        invite->status = "ACCEPTED";
        invite->acceptedAt = now;
        call.afterCommit.push_back(
            [pushes = &call.server->pushes, inviteId = invite->inviteId, inviter = invite->fromDeviceId] {
                pushes->announceLiveAnswer(inviteId, inviter);
            });
    }
    return answer(api::LiveInviteAcceptanceDTO{invite->inviteId, invite->negotiationId, invite->status,
                                               invite->acceptedAt});
}

HTTPResponse answerOf(Call& call) {
    const auto invite = ownInvite(call);
    if (!invite || invite->fromDeviceId != call.caller.deviceId) {
        return notFound();
    }
    auto& database = call.server->database;
    // A closed invitation still tells the inviter how it ended, and nothing more of the other side.
    const bool open = isOpen(*invite, call.server->clock.now());
    auto candidates = open ? candidatesOf(database, invite->inviteId, invite->toDeviceId, 0)
                           : SQLiteResult<std::vector<std::string>>();
    if (!candidates) {
        return databaseFailure();
    }
    const auto count = static_cast<int64_t>(candidates->size());
    return answer(api::LiveInviteAnswerDTO{.inviteId = invite->inviteId,
                                           .negotiationId = invite->negotiationId,
                                           .status = invite->status,
                                           .answer = open ? invite->answer : std::nullopt,
                                           .candidates = std::move(*candidates),
                                           .nextAfter = count,
                                           .acceptedAt = invite->acceptedAt,
                                           .fromUserId = invite->toUserId,
                                           .fromDeviceId = invite->toDeviceId,
                                           .fromIdentityPublicKey = publicKey(database, invite->toDeviceId)});
}

HTTPResponse postCandidates(Call& call) {
    auto body = requestBody<api::PostLiveInviteCandidatesRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    const auto invite = ownInvite(call);
    if (!invite) {
        return notFound();
    }
    if (!isOpen(*invite, call.server->clock.now())) {
        return closedInvite();
    }
    if (body->negotiationId != invite->negotiationId) {
        return refusal(409, "NEGOTIATION_MISMATCH", "the candidates are for another negotiation");
    }
    if (!areCandidates(body->candidates)) {
        return validationError("at most 50 candidates of at most 1024 bytes go at once");
    }
    auto stored =
        addCandidates(call.server->database, invite->inviteId, call.caller.deviceId, body->candidates);
    if (!stored) {
        return databaseFailure();
    }
    return answer(
        api::LiveInviteCandidateBatchDTO{invite->inviteId, invite->negotiationId, *stored, mostCandidates});
}

HTTPResponse candidates(Call& call) {
    const auto invite = ownInvite(call);
    if (!invite) {
        return notFound();
    }
    if (!isOpen(*invite, call.server->clock.now())) {
        return closedInvite();
    }
    int64_t after = 0;
    if (const auto given = call.request.queryValue("after")) {
        const auto [end, failure] = std::from_chars(given->data(), given->data() + given->size(), after);
        if (failure != std::errc() || end != given->data() + given->size() || after < 0) {
            return validationError("after is a candidate position");
        }
    }
    const auto& other =
        invite->fromDeviceId == call.caller.deviceId ? invite->toDeviceId : invite->fromDeviceId;
    auto found = candidatesOf(call.server->database, invite->inviteId, other, after);
    if (!found) {
        return databaseFailure();
    }
    const auto next = after + static_cast<int64_t>(found->size());
    return answer(api::LiveInviteCandidatesDTO{invite->inviteId, invite->negotiationId, other, after,
                                               std::move(*found), next, invite->status});
}

HTTPResponse cancel(Call& call) {
    auto body = requestBody<api::CancelLiveInviteRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto invite = ownInvite(call);
    if (!invite) {
        return notFound();
    }
    const bool cancelling = invite->status == "PENDING" || invite->status == "ACCEPTED";
    if (cancelling &&
        !call.server->database.run("UPDATE live_invites SET status = 'CANCELLED' WHERE invite_id = ?",
                                   invite->inviteId)) {
        return databaseFailure();
    }
    if (cancelling) {
        // The invited device takes back its alert; an inviter waiting on the answer reads it now.
        const bool byInviter = invite->fromDeviceId == call.caller.deviceId;
        call.afterCommit.push_back([pushes = &call.server->pushes, inviteId = invite->inviteId, byInviter,
                                    other = byInviter ? invite->toDeviceId : invite->fromDeviceId] {
            if (byInviter) {
                pushes->announceLiveInviteCancel(inviteId, other);
            } else {
                pushes->announceLiveAnswer(inviteId, other);
            }
        });
    }
    return answer(api::LiveInviteCancellationDTO{invite->inviteId, cancelling ? "CANCELLED" : invite->status,
                                                 cancelling});
}

} // namespace

void addLiveInviteEndpoints(Router& router) {
    router.add("POST", "conversations/{id}/live-invites", Access::enrolled, createInvite);
    router.add("GET", "live-invites/{id}/bootstrap", Access::enrolled, bootstrap);
    router.add("POST", "live-invites/{id}/accept", Access::enrolled, accept);
    router.add("GET", "live-invites/{id}/answer", Access::enrolled, answerOf);
    router.add("POST", "live-invites/{id}/candidates", Access::enrolled, postCandidates);
    router.add("GET", "live-invites/{id}/candidates", Access::enrolled, candidates);
    router.add("POST", "live-invites/{id}/ice", Access::enrolled, [](Call& call) {
        const auto invite = ownInvite(call);
        if (!invite) {
            return notFound();
        }
        if (!isOpen(*invite, call.server->clock.now())) {
            return closedInvite();
        }
        return answer(api::LiveInviteIceDTO{
            .inviteId = invite->inviteId,
            .iceServers = iceServers(*call.server, call.caller.deviceId, invite->expiresAt),
            .expiresAt = invite->expiresAt});
    });
    router.add("POST", "live-invites/{id}/cancel", Access::enrolled, cancel);
}

} // namespace orvi::devserver
