#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "OrviCore/Support/LowerCaseUuid.h"
#include "OrviDevServer/Endpoints/Comments.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Endpoints/Streaks.h"
#include "OrviDevServer/ServerContext.h"

// Conversations: the home list, one conversation, direct conversations and their members.
namespace orvi::devserver {

namespace {

SQLiteResult<std::vector<api::ConversationMemberDTO>> members(SQLiteConnection& database,
                                                              const std::string& conversationId) {
    return allRows(
        database.query("SELECT u.user_id, u.display_name, m.role FROM conversation_members m JOIN users u "
                       "ON u.user_id = m.user_id WHERE m.conversation_id = ? ORDER BY m.joined_at, u.user_id",
                       conversationId),
        [](const SQLiteStatement& row) {
            return api::ConversationMemberDTO{row.text(0).value_or(""), row.text(1).value_or(""),
                                              row.text(2).value_or("MEMBER")};
        });
}

SQLiteResult<std::optional<api::ConversationDTO>> conversation(SQLiteConnection& database,
                                                               const std::string& conversationId,
                                                               const std::string& userId, int64_t now) {
    auto rows = database.query("SELECT type, created_at, updated_at, name, owner_user_id, membership_version "
                               "FROM conversations WHERE conversation_id = ?",
                               conversationId);
    if (!rows) {
        return std::unexpected(rows.error());
    }
    if (!rows->next().value_or(false)) {
        return std::optional<api::ConversationDTO>();
    }
    const auto& row = rows->row();
    api::ConversationDTO found{.conversationId = conversationId,
                               .type = row.text(0).value_or("DIRECT"),
                               .createdAt = row.integer(1).value_or(0),
                               .updatedAt = row.integer(2).value_or(0),
                               .name = row.text(3),
                               .ownerUserId = row.text(4),
                               .membershipVersion = row.integer(5).value_or(1)};
    auto memberList = members(database, conversationId);
    if (!memberList) {
        return std::unexpected(memberList.error());
    }
    found.members = std::move(*memberList);
    auto latest = firstRow(database.query("SELECT note_id, current_revision_id, updated_at FROM notes WHERE "
                                          "conversation_id = ? AND current_revision_id IS NOT NULL "
                                          "ORDER BY updated_at DESC, note_id LIMIT 1",
                                          conversationId),
                           [](const SQLiteStatement& row) {
                               return api::LatestNoteDTO{.noteId = row.text(0).value_or(""),
                                                         .revisionId = row.text(1).value_or(""),
                                                         .updatedAt = row.integer(2).value_or(0)};
                           });
    if (!latest) {
        return std::unexpected(latest.error());
    }
    if (*latest) {
        auto summary = commentSummary(database, (*latest)->noteId);
        if (!summary) {
            return std::unexpected(summary.error());
        }
        (*latest)->comments = std::move(*summary);
    }
    found.latestNote = std::move(*latest);
    // The notes someone is drawing live now: started live and held, as the notes list marks them,
    // unless their hold has lapsed.
    auto live = allRows(
        database.query("SELECT note_id, live_started_by, live_started_at FROM notes WHERE "
                       "conversation_id = ? AND live_started_by IS NOT NULL AND live_ended = 0 AND "
                       "(hold_expires_at IS NULL OR hold_expires_at > ?) ORDER BY live_started_at, note_id",
                       conversationId, now),
        [](const SQLiteStatement& drawn) {
            return api::LiveNoteSummaryDTO{.noteId = drawn.text(0).value_or(""),
                                           .startedByUserId = drawn.text(1).value_or(""),
                                           .startedAt = drawn.integer(2).value_or(0)};
        });
    if (!live) {
        return std::unexpected(live.error());
    }
    found.liveNotes = std::move(*live);
    auto streak = streakOf(database, conversationId, userId, now);
    if (!streak) {
        return std::unexpected(streak.error());
    }
    found.streak = std::move(*streak);
    return std::optional(std::move(found));
}

// Whether the caller is a member: anyone else is told nothing of the conversation.
bool isMember(Call& call, const std::string& conversationId) {
    return isConversationMember(call.server->database, conversationId, call.caller.userId).value_or(false);
}

HTTPResponse conversations(Call& call) {
    auto& database = call.server->database;
    auto ids =
        texts(database.query("SELECT c.conversation_id FROM conversations c JOIN conversation_members m "
                             "ON m.conversation_id = c.conversation_id WHERE m.user_id = ? AND "
                             "m.hidden = 0 ORDER BY c.updated_at DESC, c.conversation_id",
                             call.caller.userId));
    if (!ids) {
        return databaseFailure();
    }
    api::ConversationListDTO list;
    for (const auto& id : *ids) {
        auto found = conversation(database, id, call.caller.userId, call.server->clock.now());
        if (!found || !*found) {
            return databaseFailure();
        }
        list.conversations.push_back(std::move(**found));
    }
    return answer(list);
}

HTTPResponse openDirectConversation(Call& call) {
    auto body = requestBody<api::UserReferenceRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (!isLowerCaseUuid(body->userId) || body->userId == call.caller.userId) {
        return validationError("a direct conversation names another user");
    }
    auto& database = call.server->database;
    // Only people connected to each other talk directly; anyone else is not found.
    auto relationship = findRelationship(database, call.caller.userId, body->userId);
    if (!relationship) {
        return databaseFailure();
    }
    if (!*relationship) {
        return notFound();
    }
    auto before = database.integer("SELECT count(*) FROM conversations");
    auto conversationId =
        directConversation(database, call.caller.userId, body->userId, call.server->clock.now());
    auto after = database.integer("SELECT count(*) FROM conversations");
    if (!before || !conversationId || !after) {
        return databaseFailure();
    }
    return answer(
        api::DirectConversationDTO{*conversationId, after->value_or(0) > before->value_or(0), body->userId});
}

// Deleting a direct conversation would take a note a peer is just sending with it: it goes only
// while it holds none.
HTTPResponse deleteDirectConversation(Call& call) {
    auto body = requestBody<api::UserReferenceRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto& database = call.server->database;
    const auto [first, second] = std::minmax(call.caller.userId, body->userId);
    auto found = firstRow(
        database.query("SELECT conversation_id FROM direct_conversations WHERE first_user_id = ? AND "
                       "second_user_id = ?",
                       first, second),
        [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
    if (!found) {
        return databaseFailure();
    }
    if (!*found) {
        return notFound();
    }
    auto notes = database.integer("SELECT count(*) FROM notes WHERE conversation_id = ?", **found);
    if (!notes) {
        return databaseFailure();
    }
    if (notes->value_or(0) > 0) {
        return refusal(409, "CONVERSATION_NOT_EMPTY", "the conversation holds notes");
    }
    if (!database.run("DELETE FROM conversations WHERE conversation_id = ?", **found)) {
        return databaseFailure();
    }
    return HTTPResponse::noContent();
}

// A lapsed streak comes back for a day while its repair window lasts, at one of the user's repairs.
HTTPResponse repairStreak(Call& call) {
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    if (!isMember(call, call.captures[0])) {
        return notFound();
    }
    auto streak = streakOf(database, call.captures[0], call.caller.userId, now);
    auto left = repairsLeft(database, call.caller.userId);
    if (!streak || !left) {
        return databaseFailure();
    }
    if (!*streak || (*streak)->state != "LAPSED") {
        return refusal(409, "STREAK_NOT_LAPSED", "only a lapsed streak is repaired");
    }
    if (*left == 0) {
        return refusal(409, "STREAK_REPAIRS_USED", "every streak repair has been used");
    }
    if (!database.run("UPDATE conversations SET streak_ends_at = ? WHERE conversation_id = ?",
                      now + streakTurnLifetime, call.captures[0]) ||
        !database.run("INSERT INTO streak_repairs (user_id, conversation_id, repaired_at) VALUES (?, ?, ?)",
                      call.caller.userId, call.captures[0], now)) {
        return databaseFailure();
    }
    auto repaired = streakOf(database, call.captures[0], call.caller.userId, now);
    if (!repaired || !*repaired) {
        return databaseFailure();
    }
    return answer(api::StreakRepairDTO{std::move(**repaired), *left - 1});
}

HTTPResponse removeFromHome(Call& call) {
    auto hidden = call.server->database.run(
        "UPDATE conversation_members SET hidden = 1 WHERE conversation_id = ? AND user_id = ?",
        call.captures[0], call.caller.userId);
    if (!hidden) {
        return databaseFailure();
    }
    return *hidden == 1 ? HTTPResponse::noContent() : notFound();
}

HTTPResponse memberList(Call& call) {
    if (!isMember(call, call.captures[0])) {
        return notFound();
    }
    auto members = allRows(
        call.server->database.query(
            "SELECT u.user_id, u.display_name, m.role, m.joined_at FROM conversation_members m JOIN users u "
            "ON u.user_id = m.user_id WHERE m.conversation_id = ? ORDER BY m.joined_at, u.user_id",
            call.captures[0]),
        [](const SQLiteStatement& row) {
            return api::GroupMemberDTO{.userId = row.text(0).value_or(""),
                                       .displayName = row.text(1).value_or(""),
                                       .role = row.text(2).value_or("MEMBER"),
                                       .joinedAt = row.integer(3).value_or(0)};
        });
    if (!members) {
        return databaseFailure();
    }
    return answer(api::GroupMemberListDTO{.members = std::move(*members)});
}

} // namespace

void addConversationEndpoints(Router& router) {
    router.add("GET", "conversations", Access::enrolled, conversations);
    router.add("POST", "conversations/direct", Access::enrolled, openDirectConversation);
    router.add("DELETE", "conversations/direct", Access::enrolled, deleteDirectConversation);
    router.add("DELETE", "conversations/{id}/me", Access::enrolled, removeFromHome);
    router.add("POST", "conversations/{id}/streak/repair", Access::enrolled, repairStreak);
    router.add("GET", "me/streak-repairs", Access::enrolled, [](Call& call) {
        auto left = repairsLeft(call.server->database, call.caller.userId);
        if (!left) {
            return databaseFailure();
        }
        return HTTPResponse::json(200, json::dump(json::Value{{"repairsLeft", *left}}).value_or("{}"));
    });
    router.add("GET", "conversations/{id}/members", Access::enrolled, memberList);
}

} // namespace orvi::devserver
