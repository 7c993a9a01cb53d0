#include "OrviDevServer/Endpoints/Rows.h"

#include "OrviDevServer/ServerContext.h"

#include <QUuid>

namespace orvi::devserver {

SQLiteResult<std::optional<UserRow>> findUser(SQLiteConnection& database, std::string_view column,
                                              const std::string& value) {
    // The column is one of two fixed names, never outside input.
    const std::string sql =
        "SELECT user_id, display_name, avatar_media_id, avatar_version, staff_role, created_at "
        "FROM users WHERE " +
        std::string(column == "identity_subject" ? "identity_subject" : "user_id") + " = ?";
    return firstRow(database.query(sql, value), [](const SQLiteStatement& row) {
        return UserRow{.userId = row.text(0).value_or(""),
                       .displayName = row.text(1).value_or(""),
                       .avatarMediaId = row.text(2),
                       .avatarVersion = row.integer(3).value_or(0),
                       .staffRole = row.text(4),
                       .createdAt = row.integer(5).value_or(0)};
    });
}

namespace {

// A pair of users is stored once, the lower identifier first.
std::pair<std::string, std::string> ordered(const std::string& one, const std::string& other) {
    return one < other ? std::pair(one, other) : std::pair(other, one);
}

} // namespace

SQLiteResult<std::optional<RelationshipRow>>
findRelationship(SQLiteConnection& database, const std::string& oneUser, const std::string& otherUser) {
    const auto [first, second] = ordered(oneUser, otherUser);
    return firstRow(
        database.query("SELECT relationship_id, type FROM relationships WHERE first_user_id = ? AND "
                       "second_user_id = ?",
                       first, second),
        [](const SQLiteStatement& row) {
            return RelationshipRow{row.text(0).value_or(""), row.text(1).value_or("")};
        });
}

SQLiteResult<bool> hasPartner(SQLiteConnection& database, const std::string& userId,
                              const std::optional<std::string>& except) {
    auto count = database.integer("SELECT count(*) FROM relationships WHERE type = 'PARTNER' AND "
                                  "(first_user_id = ?1 OR second_user_id = ?1) AND "
                                  "(?2 IS NULL OR (first_user_id != ?2 AND second_user_id != ?2))",
                                  userId, except);
    if (!count) {
        return std::unexpected(count.error());
    }
    return count->value_or(0) > 0;
}

SQLiteResult<RelationshipRow> setRelationship(SQLiteConnection& database, const std::string& oneUser,
                                              const std::string& otherUser, std::string_view type,
                                              int64_t now) {
    const auto [first, second] = ordered(oneUser, otherUser);
    const auto made = newIdentifier();
    if (auto stored =
            database.run("INSERT INTO relationships (relationship_id, first_user_id, second_user_id, type, "
                         "created_at) VALUES (?, ?, ?, ?, ?) "
                         "ON CONFLICT (first_user_id, second_user_id) DO UPDATE SET type = excluded.type",
                         made, first, second, type, now);
        !stored) {
        return std::unexpected(stored.error());
    }
    auto found = findRelationship(database, oneUser, otherUser);
    if (!found) {
        return std::unexpected(found.error());
    }
    return found->value_or(RelationshipRow{});
}

SQLiteResult<std::string> directConversation(SQLiteConnection& database, const std::string& oneUser,
                                             const std::string& otherUser, int64_t now) {
    const auto [first, second] = ordered(oneUser, otherUser);
    auto found = findDirectConversation(database, oneUser, otherUser);
    if (!found) {
        return std::unexpected(found.error());
    }
    const std::string conversationId = found->value_or(newIdentifier());
    if (!*found) {
        SQLiteResult<int64_t> stored =
            database.run("INSERT INTO conversations (conversation_id, type, created_at, updated_at) "
                         "VALUES (?, 'DIRECT', ?, ?)",
                         conversationId, now, now);
        for (const auto& member : {first, second}) {
            if (stored) {
                stored = database.run(
                    "INSERT INTO conversation_members (conversation_id, user_id, role, joined_at) "
                    "VALUES (?, ?, 'MEMBER', ?)",
                    conversationId, member, now);
            }
        }
        if (stored) {
            stored = database.run("INSERT INTO direct_conversations (first_user_id, second_user_id, "
                                  "conversation_id) VALUES (?, ?, ?)",
                                  first, second, conversationId);
        }
        if (!stored) {
            return std::unexpected(stored.error());
        }
    } else {
        // Two people who connect again find their conversation again, whoever had left it.
        SQLiteResult<int64_t> shown = 0;
        for (const auto& member : {first, second}) {
            if (shown) {
                shown = database.run("INSERT OR IGNORE INTO conversation_members (conversation_id, user_id, "
                                     "role, joined_at) VALUES (?, ?, 'MEMBER', ?)",
                                     conversationId, member, now);
            }
        }
        if (shown) {
            shown = database.run("UPDATE conversation_members SET hidden = 0 WHERE conversation_id = ?",
                                 conversationId);
        }
        if (!shown) {
            return std::unexpected(shown.error());
        }
    }
    return conversationId;
}

SQLiteResult<std::optional<std::string>>
findDirectConversation(SQLiteConnection& database, const std::string& oneUser, const std::string& otherUser) {
    const auto [first, second] = ordered(oneUser, otherUser);
    return firstRow(database.query("SELECT conversation_id FROM direct_conversations WHERE first_user_id = ? "
                                   "AND second_user_id = ?",
                                   first, second),
                    [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
}

SQLiteResult<bool> isConversationMember(SQLiteConnection& database, const std::string& conversationId,
                                        const std::string& userId) {
    auto count = database.integer(
        "SELECT count(*) FROM conversation_members WHERE conversation_id = ? AND user_id = ?", conversationId,
        userId);
    if (!count) {
        return std::unexpected(count.error());
    }
    return count->value_or(0) == 1;
}

std::optional<std::string> visibleNoteConversation(SQLiteConnection& database, const std::string& noteId,
                                                   const std::string& userId) {
    auto found = firstRow(
        database.query("SELECT n.conversation_id FROM notes n JOIN conversation_members m ON "
                       "m.conversation_id = n.conversation_id AND m.user_id = ?2 WHERE n.note_id = ?1 "
                       "AND NOT EXISTS (SELECT 1 FROM hidden_notes h WHERE h.note_id = n.note_id AND "
                       "h.user_id = ?2)",
                       noteId, userId),
        [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
    return found ? *found : std::nullopt;
}

SQLiteResult<std::optional<api::MediaObjectDTO>> findMedia(SQLiteConnection& database,
                                                           const std::string& mediaId) {
    return firstRow(
        database.query("SELECT media_id, owner_user_id, media_type, mime_type, size, width, height, sha256, "
                       "created_at FROM media WHERE media_id = ? AND registered = 1",
                       mediaId),
        [](const SQLiteStatement& row) {
            return api::MediaObjectDTO{.mediaId = row.text(0).value_or(""),
                                       .ownerUserId = row.text(1).value_or(""),
                                       .mediaType = row.text(2).value_or(""),
                                       .mimeType = row.text(3).value_or(""),
                                       .size = row.integer(4).value_or(0),
                                       .width = row.integer(5).value_or(0),
                                       .height = row.integer(6).value_or(0),
                                       .sha256 = row.text(7).value_or(""),
                                       .createdAt = row.integer(8).value_or(0)};
        });
}

SQLiteResult<bool> mayReadMedia(SQLiteConnection& database, const std::string& mediaId,
                                const std::string& userId) {
    auto count = database.integer("SELECT count(*) FROM media m WHERE m.media_id = ?1 AND m.registered = 1 "
                                  "AND (m.owner_user_id = ?2 OR EXISTS ("
                                  "SELECT 1 FROM conversation_members mine JOIN conversation_members theirs "
                                  "ON theirs.conversation_id = mine.conversation_id WHERE mine.user_id = ?2 "
                                  "AND theirs.user_id = m.owner_user_id))",
                                  mediaId, userId);
    if (!count) {
        return std::unexpected(count.error());
    }
    return count->value_or(0) == 1;
}

api::MediaDownloadDTO mediaDownload(const ServerContext& server, const api::MediaObjectDTO& object) {
    const int64_t expiresAt = server.clock.now() + downloadLifetime;
    const StorageGrant grant{.method = "GET",
                             .objectKey = "media/" + object.mediaId,
                             .expiresAt = expiresAt,
                             .contentType = object.mimeType};
    return {.mediaId = object.mediaId,
            .url = server.storage.address(server.storageBase, grant),
            .expiresAt = expiresAt,
            .sha256 = object.sha256,
            .mimeType = object.mimeType,
            .size = object.size};
}

std::string newIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

HTTPResponse databaseFailure() {
    return HTTPResponse::error(500, "INTERNAL", "the database failed");
}

} // namespace orvi::devserver
