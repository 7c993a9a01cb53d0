#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/GroupInvitationBodies.h"
#include "Orvi/API/Bodies/InvitationBodies.h"
#include "Orvi/API/Bodies/MediaBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "OrviCore/Support/LowerCaseUuid.h"
#include "OrviDevServer/Endpoints/Departures.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/Names.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Endpoints/Tokens.h"
#include "OrviDevServer/Push/PushRelay.h"
#include "OrviDevServer/ServerContext.h"

// Groups: their members and roles, removals, and the join links that bring people in.
namespace orvi::devserver {

namespace {

constexpr int64_t largestGroup = 50;
constexpr int64_t defaultLinkSeconds = 7 * 24 * 3600;
constexpr int64_t longestLinkSeconds = 30 * 24 * 3600;

// The caller's role in the conversation, none for a non-member.
std::optional<std::string> roleIn(Call& call, const std::string& conversationId) {
    auto found =
        firstRow(call.server->database.query(
                     "SELECT role FROM conversation_members WHERE conversation_id = ? AND user_id = ?",
                     conversationId, call.caller.userId),
                 [](const SQLiteStatement& row) { return row.text(0).value_or("MEMBER"); });
    return found ? *found : std::nullopt;
}

bool isGroup(Call& call, const std::string& conversationId) {
    auto type = firstRow(call.server->database.query(
                             "SELECT type FROM conversations WHERE conversation_id = ?", conversationId),
                         [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
    return type && *type == "GROUP";
}

// A member may look; only the roles listed may act. Non-members are told nothing.
std::optional<HTTPResponse> refuseUnlessRole(Call& call, std::initializer_list<std::string_view> roles) {
    const auto role = roleIn(call, call.captures[0]);
    if (!role || !isGroup(call, call.captures[0])) {
        return notFound();
    }
    if (std::ranges::find(roles, std::string_view(*role)) == roles.end()) {
        return refusal(403, "FORBIDDEN", "the caller's role in the group does not allow this");
    }
    return std::nullopt;
}

SQLiteResult<int64_t> memberCount(SQLiteConnection& database, const std::string& conversationId) {
    auto count = database.integer("SELECT count(*) FROM conversation_members WHERE conversation_id = ?",
                                  conversationId);
    if (!count) {
        return std::unexpected(count.error());
    }
    return count->value_or(0);
}

SQLiteResult<int64_t> changedMembership(SQLiteConnection& database, const std::string& conversationId,
                                        int64_t now) {
    return database.run(
        "UPDATE conversations SET membership_version = membership_version + 1, updated_at = ? WHERE "
        "conversation_id = ?",
        now, conversationId);
}

HTTPResponse groupAnswer(Call& call, const std::string& conversationId, int status = 200) {
    auto& database = call.server->database;
    const auto role = roleIn(call, conversationId);
    auto count = memberCount(database, conversationId);
    auto group =
        firstRow(database.query("SELECT type, coalesce(name, ''), coalesce(owner_user_id, ''), "
                                "membership_version, created_at, updated_at FROM conversations WHERE "
                                "conversation_id = ?",
                                conversationId),
                 [&](const SQLiteStatement& row) {
                     return api::GroupDTO{.conversationId = conversationId,
                                          .type = row.text(0).value_or("GROUP"),
                                          .name = row.text(1).value_or(""),
                                          .ownerUserId = row.text(2).value_or(""),
                                          .membershipVersion = row.integer(3).value_or(1),
                                          .memberCount = count.value_or(0),
                                          .myRole = role.value_or("MEMBER"),
                                          .createdAt = row.integer(4).value_or(0),
                                          .updatedAt = row.integer(5).value_or(0)};
                 });
    if (!group || !count) {
        return databaseFailure();
    }
    if (!*group || !role) {
        return notFound();
    }
    return answer(**group, status);
}

HTTPResponse createGroup(Call& call) {
    auto body = requestBody<api::CreateGroupRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (!isName(body->name)) {
        return validationError("a group name is 1 to 80 characters");
    }
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    const auto conversationId = newIdentifier();
    if (!database.run(
            "INSERT INTO conversations (conversation_id, type, name, owner_user_id, created_at, updated_at) "
            "VALUES (?, 'GROUP', ?, ?, ?, ?)",
            conversationId, body->name, call.caller.userId, now, now) ||
        !database.run(
            "INSERT INTO conversation_members (conversation_id, user_id, role, joined_at) VALUES (?, ?, "
            "'OWNER', ?)",
            conversationId, call.caller.userId, now)) {
        return databaseFailure();
    }
    return groupAnswer(call, conversationId, 201);
}

HTTPResponse updateGroup(Call& call) {
    auto body = requestBody<api::UpdateGroupRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (auto refused = refuseUnlessRole(call, {"OWNER", "ADMIN"})) {
        return *refused;
    }
    if (body->name && !isName(*body->name)) {
        return validationError("a group name is 1 to 80 characters");
    }
    auto& database = call.server->database;
    if (body->avatarMediaId) {
        auto media = findMedia(database, *body->avatarMediaId);
        if (!media || !*media || (*media)->ownerUserId != call.caller.userId) {
            return notFound();
        }
    }
    if (!database.run("UPDATE conversations SET name = coalesce(?, name), avatar_media_id = coalesce(?, "
                      "avatar_media_id), updated_at = ? WHERE conversation_id = ?",
                      body->name, body->avatarMediaId, call.server->clock.now(), call.captures[0])) {
        return databaseFailure();
    }
    return groupAnswer(call, call.captures[0]);
}

struct Removal {
    bool rejoinAllowed = false;
};

SQLiteResult<std::optional<Removal>> removalOf(SQLiteConnection& database, const std::string& conversationId,
                                               const std::string& userId) {
    return firstRow(
        database.query("SELECT rejoin_allowed FROM group_removals WHERE conversation_id = ? AND user_id = ?",
                       conversationId, userId),
        [](const SQLiteStatement& row) { return Removal{row.boolean(0).value_or(false)}; });
}

// The members' apps learn of a change of who is in the group once it is stored.
void announceMembership(Call& call, const std::string& conversationId) {
    call.afterCommit.push_back([pushes = &call.server->pushes, conversationId, from = call.caller.userId] {
        pushes->announceGroupChange(conversationId, from);
    });
}

// Adds a member unless removed without leave to rejoin or the group is full.
HTTPResponse join(Call& call, const std::string& conversationId, const std::string& userId) {
    auto& database = call.server->database;
    auto removal = removalOf(database, conversationId, userId);
    auto count = memberCount(database, conversationId);
    if (!removal || !count) {
        return databaseFailure();
    }
    if (*removal && !(*removal)->rejoinAllowed) {
        return refusal(403, "REMOVED_FROM_GROUP", "the user was removed from the group");
    }
    if (*count >= largestGroup) {
        return refusal(409, "GROUP_FULL", "the group has no room for another member");
    }
    const int64_t now = call.server->clock.now();
    if (!database.run(
            "INSERT INTO conversation_members (conversation_id, user_id, role, joined_at) VALUES (?, ?, "
            "'MEMBER', ?)",
            conversationId, userId, now) ||
        !database.run("DELETE FROM group_removals WHERE conversation_id = ? AND user_id = ?", conversationId,
                      userId) ||
        !changedMembership(database, conversationId, now)) {
        return databaseFailure();
    }
    announceMembership(call, conversationId);
    return HTTPResponse::noContent();
}

HTTPResponse addMember(Call& call) {
    auto body = requestBody<api::UserReferenceRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (auto refused = refuseUnlessRole(call, {"OWNER", "ADMIN"})) {
        return *refused;
    }
    auto& database = call.server->database;
    // People are added by someone they are connected to.
    auto relationship = isLowerCaseUuid(body->userId)
                            ? findRelationship(database, call.caller.userId, body->userId)
                            : SQLiteResult<std::optional<RelationshipRow>>(std::nullopt);
    if (!relationship) {
        return databaseFailure();
    }
    if (!*relationship) {
        return notFound();
    }
    auto member = isConversationMember(database, call.captures[0], body->userId);
    if (!member) {
        return databaseFailure();
    }
    return *member ? HTTPResponse::noContent() : join(call, call.captures[0], body->userId);
}

// The member's role, none for a non-member.
std::optional<std::string> memberRole(Call& call, const std::string& userId) {
    auto found =
        firstRow(call.server->database.query(
                     "SELECT role FROM conversation_members WHERE conversation_id = ? AND user_id = ?",
                     call.captures[0], userId),
                 [](const SQLiteStatement& row) { return row.text(0).value_or("MEMBER"); });
    return found ? *found : std::nullopt;
}

HTTPResponse leave(Call& call) {
    const auto role = roleIn(call, call.captures[0]);
    if (!role || !isGroup(call, call.captures[0])) {
        return notFound();
    }
    if (*role == "OWNER") {
        return refusal(409, "OWNER_CANNOT_LEAVE", "the owner hands the group over before leaving");
    }
    auto& database = call.server->database;
    if (!database.run("DELETE FROM conversation_members WHERE conversation_id = ? AND user_id = ?",
                      call.captures[0], call.caller.userId) ||
        !changedMembership(database, call.captures[0], call.server->clock.now()) ||
        !endLivePresence(call, call.caller.userId, call.captures[0])) {
        return databaseFailure();
    }
    announceMembership(call, call.captures[0]);
    return HTTPResponse::noContent();
}

// The owner removes anyone else; an admin removes plain members.
HTTPResponse removeMember(Call& call) {
    if (auto refused = refuseUnlessRole(call, {"OWNER", "ADMIN"})) {
        return *refused;
    }
    const auto& userId = call.captures[1];
    const auto target = memberRole(call, userId);
    if (!target) {
        return notFound();
    }
    if (*target == "OWNER" || (*target == "ADMIN" && roleIn(call, call.captures[0]) != "OWNER")) {
        return refusal(403, "FORBIDDEN", "the caller's role does not allow removing this member");
    }
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    if (!database.run("DELETE FROM conversation_members WHERE conversation_id = ? AND user_id = ?",
                      call.captures[0], userId) ||
        !database.run(
            "INSERT INTO group_removals (conversation_id, user_id, removed_at) VALUES (?1, ?2, ?3) ON "
            "CONFLICT (conversation_id, user_id) DO UPDATE SET removed_at = ?3, rejoin_allowed = 0",
            call.captures[0], userId, now) ||
        !changedMembership(database, call.captures[0], now) ||
        !endLivePresence(call, userId, call.captures[0])) {
        return databaseFailure();
    }
    announceMembership(call, call.captures[0]);
    return HTTPResponse::noContent();
}

HTTPResponse setMemberRole(Call& call) {
    auto body = requestBody<api::UpdateMemberRoleRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (auto refused = refuseUnlessRole(call, {"OWNER"})) {
        return *refused;
    }
    if (body->role != "ADMIN" && body->role != "MEMBER") {
        return validationError("a member's role is ADMIN or MEMBER; ownership is handed over");
    }
    const auto target = memberRole(call, call.captures[1]);
    if (!target) {
        return notFound();
    }
    if (*target == "OWNER") {
        return refusal(409, "OWNER_ROLE_FIXED", "the owner's role changes only by handing the group over");
    }
    auto& database = call.server->database;
    if (!database.run("UPDATE conversation_members SET role = ? WHERE conversation_id = ? AND user_id = ?",
                      body->role, call.captures[0], call.captures[1]) ||
        !changedMembership(database, call.captures[0], call.server->clock.now())) {
        return databaseFailure();
    }
    return HTTPResponse::noContent();
}

HTTPResponse allowRejoin(Call& call) {
    if (auto refused = refuseUnlessRole(call, {"OWNER", "ADMIN"})) {
        return *refused;
    }
    auto allowed = call.server->database.run(
        "UPDATE group_removals SET rejoin_allowed = 1 WHERE conversation_id = ? AND user_id = ?",
        call.captures[0], call.captures[1]);
    if (!allowed) {
        return databaseFailure();
    }
    return *allowed == 1 ? HTTPResponse::noContent() : notFound();
}

HTTPResponse transferOwnership(Call& call) {
    auto body = requestBody<api::UserReferenceRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (auto refused = refuseUnlessRole(call, {"OWNER"})) {
        return *refused;
    }
    const auto target = memberRole(call, body->userId);
    if (!target || body->userId == call.caller.userId) {
        return notFound();
    }
    auto& database = call.server->database;
    if (!database.run(
            "UPDATE conversation_members SET role = 'ADMIN' WHERE conversation_id = ? AND user_id = ?",
            call.captures[0], call.caller.userId) ||
        !database.run(
            "UPDATE conversation_members SET role = 'OWNER' WHERE conversation_id = ? AND user_id = ?",
            call.captures[0], body->userId) ||
        !database.run("UPDATE conversations SET owner_user_id = ? WHERE conversation_id = ?", body->userId,
                      call.captures[0]) ||
        !changedMembership(database, call.captures[0], call.server->clock.now())) {
        return databaseFailure();
    }
    return HTTPResponse::noContent();
}

HTTPResponse removals(Call& call) {
    if (auto refused = refuseUnlessRole(call, {"OWNER", "ADMIN"})) {
        return *refused;
    }
    auto removals = allRows(
        call.server->database.query("SELECT r.user_id, u.display_name, r.removed_at, r.rejoin_allowed FROM "
                                    "group_removals r JOIN users u ON u.user_id = r.user_id WHERE "
                                    "r.conversation_id = ? ORDER BY r.removed_at DESC, r.user_id",
                                    call.captures[0]),
        [](const SQLiteStatement& row) {
            return api::GroupRemovalDTO{row.text(0).value_or(""), row.text(1).value_or(""),
                                        row.integer(2).value_or(0), row.boolean(3).value_or(false)};
        });
    if (!removals) {
        return databaseFailure();
    }
    return answer(
        api::GroupRemovalListDTO{.conversationId = call.captures[0], .removals = std::move(*removals)});
}

HTTPResponse groupLinks(Call& call) {
    if (auto refused = refuseUnlessRole(call, {"OWNER", "ADMIN"})) {
        return *refused;
    }
    const int64_t now = call.server->clock.now();
    auto invitations = allRows(
        call.server->database.query("SELECT invitation_id, expires_at, revoked_at, created_at, "
                                    "acceptance_count, url FROM group_invitations WHERE "
                                    "conversation_id = ? ORDER BY created_at DESC, invitation_id",
                                    call.captures[0]),
        [now](const SQLiteStatement& row) {
            return api::GroupInvitationSummaryDTO{.invitationId = row.text(0).value_or(""),
                                                  .expiresAt = row.integer(1).value_or(0),
                                                  .revokedAt = row.integer(2),
                                                  .createdAt = row.integer(3).value_or(0),
                                                  .acceptanceCount = row.integer(4).value_or(0),
                                                  .active = row.isNull(2) && row.integer(1).value_or(0) > now,
                                                  .url = row.text(5)};
        });
    if (!invitations) {
        return databaseFailure();
    }
    return answer(api::GroupInvitationListDTO{.conversationId = call.captures[0],
                                              .invitations = std::move(*invitations)});
}

HTTPResponse createGroupLink(Call& call) {
    auto body = requestBody<api::CreateGroupInvitationRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (auto refused = refuseUnlessRole(call, {"OWNER", "ADMIN"})) {
        return *refused;
    }
    const int64_t seconds = body->expiresInSeconds.value_or(defaultLinkSeconds);
    if (seconds < 60 || seconds > longestLinkSeconds) {
        return validationError("a join link lives a minute to 30 days");
    }
    const int64_t now = call.server->clock.now();
    const auto code = newToken();
    api::GroupInvitationDTO made{.invitationId = newIdentifier(),
                                 .conversationId = call.captures[0],
                                 .shortCode = code,
                                 .token = code,
                                 .url = "https://" + call.server->settings.inviteHost + "/join/" + code,
                                 .expiresAt = now + seconds * 1000};
    if (!call.server->database.run(
            "INSERT INTO group_invitations (invitation_id, conversation_id, token_digest, url, "
            "created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?)",
            made.invitationId, made.conversationId, sha256Hex(code), made.url, now, made.expiresAt)) {
        return databaseFailure();
    }
    return answer(made, 201);
}

HTTPResponse revokeGroupLink(Call& call) {
    if (auto refused = refuseUnlessRole(call, {"OWNER", "ADMIN"})) {
        return *refused;
    }
    auto revoked = call.server->database.run(
        "UPDATE group_invitations SET revoked_at = coalesce(revoked_at, ?) WHERE invitation_id = ? AND "
        "conversation_id = ?",
        call.server->clock.now(), call.captures[1], call.captures[0]);
    if (!revoked) {
        return databaseFailure();
    }
    return *revoked == 1 ? HTTPResponse::noContent() : notFound();
}

struct OpenLink {
    std::string invitationId;
    std::string conversationId;
    int64_t expiresAt = 0;
};

std::expected<OpenLink, HTTPResponse> openLink(Call& call) {
    auto body = requestBody<api::InvitationTokenRequestDTO>(call);
    if (!body) {
        return std::unexpected(body.error());
    }
    auto found = firstRow(
        call.server->database.query("SELECT invitation_id, conversation_id, expires_at, revoked_at FROM "
                                    "group_invitations WHERE token_digest = ?",
                                    sha256Hex(body->token)),
        [](const SQLiteStatement& row) {
            return std::pair(
                OpenLink{row.text(0).value_or(""), row.text(1).value_or(""), row.integer(2).value_or(0)},
                row.integer(3));
        });
    if (!found) {
        return std::unexpected(databaseFailure());
    }
    if (!*found) {
        return std::unexpected(invalidInvitation());
    }
    if (auto closed =
            refuseClosedLink((*found)->second, (*found)->first.expiresAt, call.server->clock.now())) {
        return std::unexpected(*closed);
    }
    return (*found)->first;
}

HTTPResponse resolveLink(Call& call) {
    auto link = openLink(call);
    if (!link) {
        return link.error();
    }
    auto& database = call.server->database;
    auto member = isConversationMember(database, link->conversationId, call.caller.userId);
    auto removal = removalOf(database, link->conversationId, call.caller.userId);
    auto count = memberCount(database, link->conversationId);
    auto group =
        firstRow(database.query("SELECT name, owner_user_id, membership_version, avatar_media_id FROM "
                                "conversations WHERE conversation_id = ?",
                                link->conversationId),
                 [](const SQLiteStatement& row) {
                     return std::tuple(row.text(0).value_or(""), row.text(1).value_or(""),
                                       row.integer(2).value_or(1), row.text(3));
                 });
    if (!member || !removal || !count || !group || !*group) {
        return databaseFailure();
    }
    const auto& [name, owner, version, avatar] = **group;
    return answer(api::GroupInvitationPreviewDTO{.invitationId = link->invitationId,
                                                 .conversationId = link->conversationId,
                                                 .name = name,
                                                 .ownerUserId = owner,
                                                 .membershipVersion = version,
                                                 .memberCount = *count,
                                                 .expiresAt = link->expiresAt,
                                                 .alreadyMember = *member,
                                                 .removed = *removal && !(*removal)->rejoinAllowed,
                                                 .full = *count >= largestGroup,
                                                 .avatarMediaId = avatar});
}

HTTPResponse acceptLink(Call& call) {
    auto link = openLink(call);
    if (!link) {
        return link.error();
    }
    auto& database = call.server->database;
    auto member = isConversationMember(database, link->conversationId, call.caller.userId);
    if (!member) {
        return databaseFailure();
    }
    if (!*member) {
        auto joined = join(call, link->conversationId, call.caller.userId);
        if (!joined.succeeded()) {
            return joined;
        }
        if (!database.run("UPDATE group_invitations SET acceptance_count = acceptance_count + 1 WHERE "
                          "invitation_id = ?",
                          link->invitationId)) {
            return databaseFailure();
        }
    }
    auto count = memberCount(database, link->conversationId);
    auto group = firstRow(
        database.query("SELECT name, owner_user_id, membership_version FROM conversations WHERE "
                       "conversation_id = ?",
                       link->conversationId),
        [](const SQLiteStatement& row) {
            return std::tuple(row.text(0).value_or(""), row.text(1).value_or(""), row.integer(2).value_or(1));
        });
    if (!count || !group || !*group) {
        return databaseFailure();
    }
    const auto& [name, owner, version] = **group;
    return answer(api::GroupJoinResultDTO{.joined = !*member,
                                          .alreadyMember = *member,
                                          .conversationId = link->conversationId,
                                          .name = name,
                                          .ownerUserId = owner,
                                          .membershipVersion = version,
                                          .memberCount = *count,
                                          .myRole = roleIn(call, link->conversationId).value_or("MEMBER")});
}

// The group's picture for someone holding its link, before they join.
HTTPResponse linkAvatar(Call& call) {
    auto link = openLink(call);
    if (!link) {
        return link.error();
    }
    auto& database = call.server->database;
    auto avatar =
        firstRow(database.query("SELECT avatar_media_id FROM conversations WHERE conversation_id = ? AND "
                                "avatar_media_id IS NOT NULL",
                                link->conversationId),
                 [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
    if (!avatar) {
        return databaseFailure();
    }
    auto media = *avatar ? findMedia(database, **avatar) : SQLiteResult<std::optional<api::MediaObjectDTO>>();
    if (!media) {
        return databaseFailure();
    }
    if (!*media) {
        return notFound();
    }
    return answer(mediaDownload(*call.server, **media));
}

} // namespace

void addGroupEndpoints(Router& router) {
    router.add("GET", "conversations/{id}", Access::enrolled,
               [](Call& call) { return groupAnswer(call, call.captures[0]); });
    router.add("POST", "conversations", Access::enrolled, createGroup);
    router.add("PATCH", "conversations/{id}", Access::enrolled, updateGroup);
    router.add("POST", "conversations/{id}/members", Access::enrolled, addMember);
    router.add("DELETE", "conversations/{id}/members/me", Access::enrolled, leave);
    router.add("DELETE", "conversations/{id}/members/{id}", Access::enrolled, removeMember);
    router.add("PATCH", "conversations/{id}/members/{id}", Access::enrolled, setMemberRole);
    router.add("POST", "conversations/{id}/members/{id}/rejoin", Access::enrolled, allowRejoin);
    router.add("POST", "conversations/{id}/ownership", Access::enrolled, transferOwnership);
    router.add("GET", "conversations/{id}/removals", Access::enrolled, removals);
    router.add("GET", "conversations/{id}/invitations", Access::enrolled, groupLinks);
    router.add("POST", "conversations/{id}/invitations", Access::enrolled, createGroupLink);
    router.add("DELETE", "conversations/{id}/invitations/{id}", Access::enrolled, revokeGroupLink);
    router.add("POST", "group-invitations/resolve", Access::enrolled, resolveLink);
    router.add("POST", "group-invitations/accept", Access::enrolled, acceptLink);
    router.add("POST", "group-invitations/avatar", Access::enrolled, linkAvatar);
}

} // namespace orvi::devserver
