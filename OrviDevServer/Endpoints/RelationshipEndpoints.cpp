#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "OrviCore/Support/LowerCaseUuid.h"
#include "OrviDevServer/Endpoints/Departures.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Endpoints/Tokens.h"
#include "OrviDevServer/Push/PushRelay.h"
#include "OrviDevServer/ServerContext.h"

// Relationships, friend requests, partner proposals and invitation links.
namespace orvi::devserver {

namespace {

constexpr int64_t defaultInvitationSeconds = 7 * 24 * 3600;
constexpr int64_t longestInvitationSeconds = 30 * 24 * 3600;
constexpr size_t longestToken = 4096;

bool isRelationshipType(std::string_view type) {
    return type == "FRIEND" || type == "PARTNER";
}

SQLiteResult<api::UserSummaryDTO> userSummary(SQLiteConnection& database, const UserRow& user) {
    auto partner = hasPartner(database, user.userId);
    if (!partner) {
        return std::unexpected(partner.error());
    }
    return api::UserSummaryDTO{user.userId, user.displayName, *partner};
}

HTTPResponse relationships(Call& call) {
    auto& database = call.server->database;
    struct Found {
        std::string relationshipId, type, peer;
        int64_t createdAt;
    };
    auto found = allRows(
        database.query(
            "SELECT r.relationship_id, r.type, r.created_at, u.user_id FROM relationships r JOIN users u "
            "ON u.user_id = CASE WHEN r.first_user_id = ?1 THEN r.second_user_id ELSE r.first_user_id END "
            "WHERE ?1 IN (r.first_user_id, r.second_user_id) ORDER BY r.created_at, r.relationship_id",
            call.caller.userId),
        [](const SQLiteStatement& row) {
            return Found{row.text(0).value_or(""), row.text(1).value_or(""), row.text(3).value_or(""),
                         row.integer(2).value_or(0)};
        });
    if (!found) {
        return databaseFailure();
    }
    api::RelationshipListDTO list;
    for (const auto& each : *found) {
        auto peer = findUser(database, "user_id", each.peer);
        if (!peer || !*peer) {
            return databaseFailure();
        }
        auto summary = userSummary(database, **peer);
        if (!summary) {
            return databaseFailure();
        }
        list.relationships.push_back({each.relationshipId, each.type, each.createdAt, std::move(*summary)});
    }
    return answer(list);
}

// The caller's relationship named by the path, with the other user; 404 for anyone else's.
struct OwnRelationship {
    std::string relationshipId;
    std::string type;
    std::string peerUserId;
};
std::optional<OwnRelationship> ownRelationship(Call& call) {
    auto rows =
        call.server->database.query("SELECT type, CASE WHEN first_user_id = ?2 THEN second_user_id ELSE "
                                    "first_user_id END FROM relationships "
                                    "WHERE relationship_id = ?1 AND ?2 IN (first_user_id, second_user_id)",
                                    call.captures[0], call.caller.userId);
    if (!rows || !rows->next().value_or(false)) {
        return std::nullopt;
    }
    return OwnRelationship{call.captures[0], rows->row().text(0).value_or(""),
                           rows->row().text(1).value_or("")};
}

HTTPResponse changeRelationshipType(Call& call) {
    auto body = requestBody<api::ChangeRelationshipTypeRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    // A partnership is made only by a proposal the other accepts; a change can only end one.
    if (body->type != "FRIEND") {
        return validationError("a relationship can only be changed into a friendship");
    }
    auto own = ownRelationship(call);
    if (!own) {
        return notFound();
    }
    if (!call.server->database.run("UPDATE relationships SET type = 'FRIEND' WHERE relationship_id = ?",
                                   own->relationshipId)) {
        return databaseFailure();
    }
    return answer(api::ChangeRelationshipTypeResponseDTO{own->relationshipId, "FRIEND"});
}

HTTPResponse removeRelationship(Call& call) {
    auto own = ownRelationship(call);
    if (!own) {
        return notFound();
    }
    auto& database = call.server->database;
    auto conversation = findDirectConversation(database, call.caller.userId, own->peerUserId);
    if (!conversation ||
        !database.run("DELETE FROM relationships WHERE relationship_id = ?", own->relationshipId) ||
        !database.run("UPDATE relationship_requests SET status = 'CANCELLED' WHERE status = 'PENDING' AND "
                      "((sender_user_id = ?1 AND recipient_user_id = ?2) OR (sender_user_id = ?2 AND "
                      "recipient_user_id = ?1))",
                      call.caller.userId, own->peerUserId)) {
        return databaseFailure();
    }
    // The two no longer see each other's notes: their conversation closes for both, kept for the day
    // they connect again.
    if (*conversation) {
        if (!database.run("DELETE FROM conversation_members WHERE conversation_id = ?", **conversation) ||
            !endLivePresence(call, call.caller.userId, **conversation) ||
            !endLivePresence(call, own->peerUserId, **conversation)) {
            return databaseFailure();
        }
    }
    call.afterCommit.push_back([pushes = &call.server->pushes, peer = own->peerUserId,
                                remover = call.caller.userId, conversationId = *conversation] {
        pushes->announceRelationshipRemoved(peer, remover, conversationId);
    });
    return answer(api::RemoveRelationshipResponseDTO{
        .removed = true, .peerUserId = own->peerUserId, .conversationId = *conversation});
}

// Friend requests and partner proposals share one table, told apart by `kind`.
HTTPResponse pendingRequests(Call& call, std::string_view kind) {
    auto requests = allRows(
        call.server->database.query(
            "SELECT q.request_id, q.status, q.sender_user_id = ?2, u.user_id, u.display_name FROM "
            "relationship_requests q "
            "JOIN users u ON u.user_id = CASE WHEN q.sender_user_id = ?2 THEN q.recipient_user_id ELSE "
            "q.sender_user_id END "
            "WHERE q.kind = ?1 AND q.status = 'PENDING' AND ?2 IN (q.sender_user_id, q.recipient_user_id) "
            "ORDER BY q.created_at, q.request_id",
            kind, call.caller.userId),
        [](const SQLiteStatement& row) {
            return api::PendingRequestDTO{
                row.text(0).value_or(""), row.integer(2) == 1 ? "OUTGOING" : "INCOMING",
                row.text(1).value_or(""), row.text(3).value_or(""), row.text(4).value_or("")};
        });
    if (!requests) {
        return databaseFailure();
    }
    api::PendingRequestListDTO list;
    for (auto& request : *requests) {
        (request.direction == "OUTGOING" ? list.outgoing : list.incoming).push_back(std::move(request));
    }
    return answer(list);
}

struct PendingRequest {
    std::string requestId;
    std::string senderUserId;
    std::string recipientUserId;
};

// A pending request of `kind` that the caller may act on as `role` ("recipient_user_id" to
// answer it, "sender_user_id" to withdraw it); anyone else's is not found.
std::optional<PendingRequest> pendingRequest(Call& call, std::string_view kind, bool asRecipient) {
    auto rows = call.server->database.query(
        "SELECT sender_user_id, recipient_user_id FROM relationship_requests WHERE request_id = ? AND kind = "
        "? AND "
        "status = 'PENDING' AND (CASE WHEN ? THEN recipient_user_id ELSE sender_user_id END) = ?",
        call.captures[0], kind, asRecipient, call.caller.userId);
    if (!rows || !rows->next().value_or(false)) {
        return std::nullopt;
    }
    return PendingRequest{call.captures[0], rows->row().text(0).value_or(""),
                          rows->row().text(1).value_or("")};
}

HTTPResponse closeRequest(Call& call, std::string_view kind, bool asRecipient, std::string_view status) {
    const auto request = pendingRequest(call, kind, asRecipient);
    if (!request) {
        return notFound();
    }
    if (!call.server->database.run("UPDATE relationship_requests SET status = ? WHERE request_id = ?", status,
                                   request->requestId)) {
        return databaseFailure();
    }
    return HTTPResponse::noContent();
}

// The other user a request names, who must exist and not be the caller.
std::expected<UserRow, HTTPResponse> requestedUser(Call& call) {
    auto body = requestBody<api::UserReferenceRequestDTO>(call);
    if (!body) {
        return std::unexpected(body.error());
    }
    if (!isLowerCaseUuid(body->userId)) {
        return std::unexpected(validationError("the user identifier is not canonical"));
    }
    if (body->userId == call.caller.userId) {
        return std::unexpected(refusal(409, "SELF_REQUEST", "a request names another user"));
    }
    auto user = findUser(call.server->database, "user_id", body->userId);
    if (!user) {
        return std::unexpected(databaseFailure());
    }
    if (!*user) {
        return std::unexpected(notFound());
    }
    return std::move(**user);
}

// An open request between the two of this kind, in either direction.
SQLiteResult<std::optional<PendingRequest>> openRequestBetween(SQLiteConnection& database,
                                                               std::string_view kind, const std::string& one,
                                                               const std::string& other) {
    return firstRow(
        database.query("SELECT request_id, sender_user_id, recipient_user_id FROM relationship_requests "
                       "WHERE kind = ?1 AND status = 'PENDING' AND ((sender_user_id = ?2 AND "
                       "recipient_user_id = ?3) OR (sender_user_id = ?3 AND recipient_user_id = ?2))",
                       kind, one, other),
        [](const SQLiteStatement& row) {
            return PendingRequest{row.text(0).value_or(""), row.text(1).value_or(""),
                                  row.text(2).value_or("")};
        });
}

SQLiteResult<std::string> openRequest(SQLiteConnection& database, std::string_view kind,
                                      const std::string& sender, const std::string& recipient, int64_t now) {
    auto existing = openRequestBetween(database, kind, sender, recipient);
    if (!existing) {
        return std::unexpected(existing.error());
    }
    if (*existing) {
        return (*existing)->requestId;
    }
    const auto requestId = newIdentifier();
    if (auto stored = database.run("INSERT INTO relationship_requests (request_id, kind, sender_user_id, "
                                   "recipient_user_id, status, created_at) VALUES (?, ?, ?, ?, 'PENDING', ?)",
                                   requestId, kind, sender, recipient, now);
        !stored) {
        return std::unexpected(stored.error());
    }
    return requestId;
}

HTTPResponse sendFriendRequest(Call& call) {
    auto other = requestedUser(call);
    if (!other) {
        return other.error();
    }
    auto& database = call.server->database;
    auto existing = findRelationship(database, call.caller.userId, other->userId);
    if (!existing) {
        return databaseFailure();
    }
    if (*existing) {
        return refusal(409, "ALREADY_FRIENDS", "the two are connected already");
    }
    auto requestId =
        openRequest(database, "FRIEND", call.caller.userId, other->userId, call.server->clock.now());
    if (!requestId) {
        return databaseFailure();
    }
    return answer(
        api::PendingRequestDTO{*requestId, "OUTGOING", "PENDING", other->userId, other->displayName}, 201);
}

HTTPResponse acceptFriendRequest(Call& call) {
    const auto request = pendingRequest(call, "FRIEND", true);
    if (!request) {
        return notFound();
    }
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    auto existing = findRelationship(database, request->senderUserId, request->recipientUserId);
    auto sender = findUser(database, "user_id", request->senderUserId);
    if (!existing || !sender || !*sender) {
        return databaseFailure();
    }
    auto relationship =
        *existing ? SQLiteResult<RelationshipRow>(**existing)
                  : setRelationship(database, request->senderUserId, request->recipientUserId, "FRIEND", now);
    if (!relationship ||
        !directConversation(database, request->senderUserId, request->recipientUserId, now) ||
        !database.run("UPDATE relationship_requests SET status = 'ACCEPTED' WHERE request_id = ?",
                      request->requestId)) {
        return databaseFailure();
    }
    return answer(api::FriendRequestResponseDTO{.status = "ACCEPTED",
                                                .requestId = request->requestId,
                                                .otherUserId = request->senderUserId,
                                                .otherDisplayName = (*sender)->displayName,
                                                .alreadyFriends = existing->has_value(),
                                                .relationshipId = relationship->relationshipId,
                                                .relationshipType = relationship->type});
}

HTTPResponse proposePartner(Call& call) {
    auto other = requestedUser(call);
    if (!other) {
        return other.error();
    }
    auto& database = call.server->database;
    auto existing = findRelationship(database, call.caller.userId, other->userId);
    auto mine = hasPartner(database, call.caller.userId, other->userId);
    auto theirs = hasPartner(database, other->userId, call.caller.userId);
    if (!existing || !mine || !theirs) {
        return databaseFailure();
    }
    if (*existing && (*existing)->type == "PARTNER") {
        return answer(api::PartnerRequestResponseDTO{.status = "ACCEPTED",
                                                     .otherUserId = other->userId,
                                                     .otherDisplayName = other->displayName,
                                                     .alreadyPartners = true,
                                                     .relationshipId = (*existing)->relationshipId});
    }
    if (*mine || *theirs) {
        return refusal(409, "PARTNER_EXISTS", "one of the two has a partner already");
    }
    auto requestId =
        openRequest(database, "PARTNER", call.caller.userId, other->userId, call.server->clock.now());
    if (!requestId) {
        return databaseFailure();
    }
    return answer(api::PartnerRequestResponseDTO{.status = "PENDING",
                                                 .requestId = *requestId,
                                                 .otherUserId = other->userId,
                                                 .otherDisplayName = other->displayName},
                  201);
}

HTTPResponse acceptPartnerRequest(Call& call) {
    const auto request = pendingRequest(call, "PARTNER", true);
    if (!request) {
        return notFound();
    }
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    auto sender = findUser(database, "user_id", request->senderUserId);
    auto mine = hasPartner(database, request->recipientUserId, request->senderUserId);
    auto theirs = hasPartner(database, request->senderUserId, request->recipientUserId);
    if (!sender || !*sender || !mine || !theirs) {
        return databaseFailure();
    }
    if (*mine || *theirs) {
        return refusal(409, "PARTNER_EXISTS", "one of the two has a partner already");
    }
    auto relationship =
        setRelationship(database, request->senderUserId, request->recipientUserId, "PARTNER", now);
    if (!relationship ||
        !directConversation(database, request->senderUserId, request->recipientUserId, now) ||
        !database.run("UPDATE relationship_requests SET status = 'ACCEPTED' WHERE request_id = ?",
                      request->requestId)) {
        return databaseFailure();
    }
    return answer(api::PartnerRequestResponseDTO{.status = "ACCEPTED",
                                                 .requestId = request->requestId,
                                                 .otherUserId = request->senderUserId,
                                                 .otherDisplayName = (*sender)->displayName,
                                                 .relationshipId = relationship->relationshipId});
}

api::InvitationSummaryDTO invitationSummary(const SQLiteStatement& row, int64_t now) {
    const auto expiresAt = row.integer(2).value_or(0);
    const auto revokedAt = row.integer(3);
    return {.invitationId = row.text(0).value_or(""),
            .relationshipType = row.text(1).value_or(""),
            .expiresAt = expiresAt,
            .revokedAt = revokedAt,
            .createdAt = row.integer(4).value_or(0),
            .acceptanceCount = row.integer(5).value_or(0),
            .active = !revokedAt && expiresAt > now,
            .url = row.text(6)};
}

HTTPResponse invitations(Call& call) {
    auto invitations = allRows(
        call.server->database.query("SELECT invitation_id, relationship_type, expires_at, revoked_at, "
                                    "created_at, acceptance_count, url FROM invitations WHERE "
                                    "inviter_user_id = ? ORDER BY created_at DESC, invitation_id",
                                    call.caller.userId),
        [now = call.server->clock.now()](const SQLiteStatement& row) { return invitationSummary(row, now); });
    if (!invitations) {
        return databaseFailure();
    }
    return answer(api::InvitationListDTO{.invitations = std::move(*invitations)});
}

HTTPResponse createInvitation(Call& call) {
    auto body = requestBody<api::CreateInvitationRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    const int64_t seconds = body->expiresInSeconds.value_or(defaultInvitationSeconds);
    if (!isRelationshipType(body->relationshipType) || seconds < 60 || seconds > longestInvitationSeconds) {
        return validationError("an invitation offers FRIEND or PARTNER for a minute to 30 days");
    }
    const int64_t now = call.server->clock.now();
    const auto token = newToken();
    api::CreateInvitationResponseDTO made{.invitationId = newIdentifier(),
                                          .relationshipType = body->relationshipType,
                                          .token = token,
                                          .url = "https://" + call.server->settings.inviteHost + "/invite/" +
                                                 token,
                                          .expiresAt = now + seconds * 1000};
    if (!call.server->database.run(
            "INSERT INTO invitations (invitation_id, inviter_user_id, relationship_type, "
            "token_digest, url, created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
            made.invitationId, call.caller.userId, made.relationshipType, sha256Hex(token), made.url, now,
            made.expiresAt)) {
        return databaseFailure();
    }
    return answer(made, 201);
}

struct OpenInvitation {
    std::string invitationId;
    std::string relationshipType;
    int64_t expiresAt = 0;
    UserRow inviter;
};

// The invitation a token opens: 400 "INVALID_INVITATION" for none, 410 once expired or revoked.
std::expected<OpenInvitation, HTTPResponse> openInvitation(Call& call) {
    auto body = requestBody<api::InvitationTokenRequestDTO>(call);
    if (!body) {
        return std::unexpected(body.error());
    }
    if (body->token.empty() || body->token.size() > longestToken) {
        return std::unexpected(invalidInvitation());
    }
    auto& database = call.server->database;
    auto rows =
        database.query("SELECT invitation_id, relationship_type, expires_at, revoked_at, inviter_user_id "
                       "FROM invitations WHERE token_digest = ?",
                       sha256Hex(body->token));
    if (!rows) {
        return std::unexpected(databaseFailure());
    }
    if (!rows->next().value_or(false)) {
        return std::unexpected(invalidInvitation());
    }
    const auto& row = rows->row();
    OpenInvitation open{row.text(0).value_or(""), row.text(1).value_or(""), row.integer(2).value_or(0)};
    if (auto closed = refuseClosedLink(row.integer(3), open.expiresAt, call.server->clock.now())) {
        return std::unexpected(*closed);
    }
    auto inviter = findUser(database, "user_id", row.text(4).value_or(""));
    if (!inviter || !*inviter) {
        return std::unexpected(databaseFailure());
    }
    open.inviter = std::move(**inviter);
    return open;
}

HTTPResponse resolveInvitation(Call& call) {
    auto open = openInvitation(call);
    if (!open) {
        return open.error();
    }
    auto& database = call.server->database;
    auto inviter = userSummary(database, open->inviter);
    auto existing = findRelationship(database, call.caller.userId, open->inviter.userId);
    if (!inviter || !existing) {
        return databaseFailure();
    }
    return answer(api::InvitationPreviewDTO{.invitationId = open->invitationId,
                                            .relationshipType = open->relationshipType,
                                            .expiresAt = open->expiresAt,
                                            .inviter = std::move(*inviter),
                                            .isSelfInvite = open->inviter.userId == call.caller.userId,
                                            .existingRelationshipType =
                                                *existing ? std::optional((*existing)->type) : std::nullopt});
}

HTTPResponse acceptInvitation(Call& call) {
    auto open = openInvitation(call);
    if (!open) {
        return open.error();
    }
    const auto& inviterId = open->inviter.userId;
    if (inviterId == call.caller.userId) {
        return refusal(409, "SELF_INVITATION", "an invitation is for someone else");
    }
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    auto existing = findRelationship(database, call.caller.userId, inviterId);
    auto mine = hasPartner(database, call.caller.userId, inviterId);
    auto theirs = hasPartner(database, inviterId, call.caller.userId);
    if (!existing || !mine || !theirs) {
        return databaseFailure();
    }
    // A partnership offered to or by someone who has a partner becomes a friendship.
    const bool alreadyPartners = *existing && (*existing)->type == "PARTNER";
    const bool downgraded = open->relationshipType == "PARTNER" && !alreadyPartners && (*mine || *theirs);
    const std::string effective =
        alreadyPartners ? "PARTNER" : (downgraded ? "FRIEND" : open->relationshipType);
    auto relationship = setRelationship(database, call.caller.userId, inviterId, effective, now);
    auto conversation = directConversation(database, call.caller.userId, inviterId, now);
    auto devices =
        allRows(database.query("SELECT device_id, identity_public_key FROM devices WHERE user_id = ? "
                               "AND revoked_at IS NULL ORDER BY created_at, device_id",
                               inviterId),
                [](const SQLiteStatement& row) {
                    return api::PeerDeviceDTO{row.text(0).value_or(""), row.text(1).value_or("")};
                });
    auto accepter = findUser(database, "user_id", call.caller.userId);
    if (!relationship || !conversation || !devices || !accepter || !*accepter ||
        !database.run(
            "UPDATE invitations SET acceptance_count = acceptance_count + 1 WHERE invitation_id = ?",
            open->invitationId)) {
        return databaseFailure();
    }
    api::AcceptInvitationResponseDTO accepted{
        .relationshipId = relationship->relationshipId,
        .requestedType = open->relationshipType,
        .effectiveType = effective,
        .downgraded = downgraded,
        .downgradeReason =
            downgraded ? std::optional<std::string>("One of you already has a partner.") : std::nullopt,
        .conversationId = *conversation,
        .peer = {inviterId, open->inviter.displayName, std::move(*devices)}};
    // The inviter hears at once who accepted, and which conversation they now share; an acceptance that
    // changes nothing between the two tells nobody again.
    if (!*existing || (*existing)->type != effective) {
        call.afterCommit.push_back([pushes = &call.server->pushes, conversationId = *conversation,
                                    accepterId = call.caller.userId, name = (*accepter)->displayName] {
            pushes->announce(conversationId, accepterId,
                             {{"eventType", "INVITATION_ACCEPTED"},
                              {"peerUserId", accepterId},
                              {"conversationId", conversationId}},
                             json::Value{{"title", name}, {"body", "accepted your invitation"}});
        });
    }
    return answer(accepted);
}

HTTPResponse revokeInvitation(Call& call) {
    auto revoked = call.server->database.run("UPDATE invitations SET revoked_at = coalesce(revoked_at, ?) "
                                             "WHERE invitation_id = ? AND inviter_user_id = ?",
                                             call.server->clock.now(), call.captures[0], call.caller.userId);
    if (!revoked) {
        return databaseFailure();
    }
    return *revoked == 1 ? HTTPResponse::noContent() : notFound();
}

} // namespace

void addRelationshipEndpoints(Router& router) {
    router.add("GET", "relationships", Access::enrolled, relationships);
    router.add("PATCH", "relationships/{id}", Access::enrolled, changeRelationshipType);
    router.add("DELETE", "relationships/{id}", Access::enrolled, removeRelationship);
    router.add("GET", "friend-requests", Access::enrolled,
               [](Call& call) { return pendingRequests(call, "FRIEND"); });
    router.add("POST", "friend-requests", Access::enrolled, sendFriendRequest);
    router.add("POST", "friend-requests/{id}/accept", Access::enrolled, acceptFriendRequest);
    router.add("POST", "friend-requests/{id}/decline", Access::enrolled,
               [](Call& call) { return closeRequest(call, "FRIEND", true, "DECLINED"); });
    router.add("DELETE", "friend-requests/{id}", Access::enrolled,
               [](Call& call) { return closeRequest(call, "FRIEND", false, "CANCELLED"); });
    router.add("GET", "partner-requests", Access::enrolled,
               [](Call& call) { return pendingRequests(call, "PARTNER"); });
    router.add("POST", "partner-requests", Access::enrolled, proposePartner);
    router.add("POST", "partner-requests/{id}/accept", Access::enrolled, acceptPartnerRequest);
    router.add("POST", "partner-requests/{id}/decline", Access::enrolled,
               [](Call& call) { return closeRequest(call, "PARTNER", true, "DECLINED"); });
    router.add("DELETE", "partner-requests/{id}", Access::enrolled,
               [](Call& call) { return closeRequest(call, "PARTNER", false, "CANCELLED"); });
    router.add("GET", "invitations", Access::enrolled, invitations);
    router.add("POST", "invitations", Access::enrolled, createInvitation);
    router.add("POST", "invitations/resolve", Access::enrolled, resolveInvitation);
    router.add("POST", "invitations/accept", Access::enrolled, acceptInvitation);
    router.add("DELETE", "invitations/{id}", Access::enrolled, revokeInvitation);
}

} // namespace orvi::devserver
