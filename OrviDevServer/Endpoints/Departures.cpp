#include "OrviDevServer/Endpoints/Departures.h"

#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Rooms/LiveRooms.h"
#include "OrviDevServer/ServerContext.h"
#include "OrviDevServer/Storage/ObjectRows.h"

#include <set>

namespace orvi::devserver {

SQLiteResult<void> endLivePresence(Call& call, const std::string& userId,
                                   const std::optional<std::string>& conversationId) {
    auto& database = call.server->database;
    auto joined =
        texts(database.query("SELECT DISTINCT m.session_id FROM live_members m JOIN live_sessions s "
                             "ON s.session_id = m.session_id WHERE m.user_id = ?1 AND (?2 IS NULL "
                             "OR s.conversation_id = ?2)",
                             userId, conversationId));
    if (!joined) {
        return std::unexpected(joined.error());
    }
    std::set<std::string> sessions(joined->begin(), joined->end());
    if (auto left = database.run("DELETE FROM live_members WHERE user_id = ?1 AND session_id IN (SELECT "
                                 "session_id FROM live_sessions WHERE ?2 IS NULL OR conversation_id = ?2)",
                                 userId, conversationId);
        !left) {
        return std::unexpected(left.error());
    }
    if (auto cancelled = database.run(
            "UPDATE live_invites SET status = 'CANCELLED' WHERE status IN ('PENDING', 'ACCEPTED') AND ?1 IN "
            "(from_user_id, to_user_id) AND (?2 IS NULL OR conversation_id = ?2)",
            userId, conversationId);
        !cancelled) {
        return std::unexpected(cancelled.error());
    }
    call.afterCommit.push_back([rooms = &call.server->rooms, userId, sessions, every = !conversationId] {
        rooms->evict(userId, every ? std::nullopt : std::optional(sessions));
    });
    return {};
}

SQLiteResult<void> removeObjectsOf(Call& call, const std::string& userId) {
    auto& database = call.server->database;
    // More than goes: each is looked at again once the removal is committed.
    auto keys = texts(database.query(
        "SELECT 'media/' || media_id FROM media WHERE owner_user_id = ?1 "
        "UNION SELECT 'revisions/' || revision_id FROM revision_uploads WHERE author_device_id IN (SELECT "
        "device_id FROM devices WHERE user_id = ?1) "
        "UNION SELECT 'revisions/' || r.revision_id FROM revisions r JOIN notes n ON n.note_id = r.note_id "
        "JOIN conversations c ON c.conversation_id = n.conversation_id WHERE c.owner_user_id = ?1 "
        "UNION SELECT 'revisions/' || u.revision_id FROM revision_uploads u JOIN notes n ON n.note_id = "
        "u.note_id JOIN conversations c ON c.conversation_id = n.conversation_id WHERE c.owner_user_id = ?1",
        userId));
    if (!keys) {
        return std::unexpected(keys.error());
    }
    if (auto abandoned = database.run("DELETE FROM revision_uploads WHERE author_device_id IN (SELECT "
                                      "device_id FROM devices WHERE user_id = ?)",
                                      userId);
        !abandoned) {
        return std::unexpected(abandoned.error());
    }
    call.afterCommit.push_back([server = call.server, keys = std::move(*keys)] {
        for (const auto& key : keys) {
            if (!keepsObjects(server->database, key)) {
                server->objects.remove(key);
            }
        }
    });
    return {};
}

SQLiteResult<void> handOverGroupsOf(SQLiteConnection& database, const std::string& userId, int64_t now) {
    auto groups = texts(database.query("SELECT conversation_id FROM conversations WHERE type = 'GROUP' AND "
                                       "owner_user_id = ?",
                                       userId));
    if (!groups) {
        return std::unexpected(groups.error());
    }
    for (const auto& group : *groups) {
        auto heir = database.query(
            "SELECT user_id FROM conversation_members WHERE conversation_id = ? AND user_id <> ? ORDER BY "
            "role = 'ADMIN' DESC, joined_at, user_id LIMIT 1",
            group, userId);
        if (!heir) {
            return std::unexpected(heir.error());
        }
        const auto next = heir->next();
        if (!next) {
            return std::unexpected(next.error());
        }
        const std::optional<std::string> owner = *next ? heir->row().text(0) : std::nullopt;
        SQLiteResult<int64_t> done =
            owner ? database.run("UPDATE conversation_members SET role = 'OWNER' WHERE conversation_id = ? "
                                 "AND user_id = ?",
                                 group, *owner)
                  : database.run("DELETE FROM conversations WHERE conversation_id = ?", group);
        if (done && owner) {
            done = database.run("UPDATE conversations SET owner_user_id = ? WHERE conversation_id = ?",
                                *owner, group);
        }
        if (!done) {
            return std::unexpected(done.error());
        }
    }
    if (auto changed = database.run(
            "UPDATE conversations SET membership_version = membership_version + 1, updated_at = ?1 WHERE "
            "type = 'GROUP' AND conversation_id IN (SELECT conversation_id FROM conversation_members WHERE "
            "user_id = ?2)",
            now, userId);
        !changed) {
        return std::unexpected(changed.error());
    }
    return {};
}

} // namespace orvi::devserver
