#pragma once

#include "Orvi/API/Bodies/MediaBodies.h"
#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "OrviDevServer/HTTP/HTTPResponse.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// What several endpoint families read of the database, and their shared answers.
namespace orvi::devserver {

// The first row of a query made into a value by `make`; none when the query has no row.
template <class Make>
auto firstRow(SQLiteResult<SQLiteRows> rows, Make make)
    -> SQLiteResult<std::optional<std::invoke_result_t<Make, const SQLiteStatement&>>> {
    using Value = std::invoke_result_t<Make, const SQLiteStatement&>;
    if (!rows) {
        return std::unexpected(rows.error());
    }
    auto found = rows->next();
    if (!found) {
        return std::unexpected(found.error());
    }
    return *found ? std::optional<Value>(make(rows->row())) : std::nullopt;
}

// Every row of a query, each made into a value by `make`; a step that fails fails the whole, so that
// a list is never answered cut short.
template <class Make>
auto allRows(SQLiteResult<SQLiteRows> rows, Make make)
    -> SQLiteResult<std::vector<std::invoke_result_t<Make, const SQLiteStatement&>>> {
    if (!rows) {
        return std::unexpected(rows.error());
    }
    std::vector<std::invoke_result_t<Make, const SQLiteStatement&>> values;
    for (;;) {
        auto found = rows->next();
        if (!found) {
            return std::unexpected(found.error());
        }
        if (!*found) {
            return values;
        }
        values.push_back(make(rows->row()));
    }
}

// The first column of every row of a query, as texts.
inline SQLiteResult<std::vector<std::string>> texts(SQLiteResult<SQLiteRows> rows) {
    return allRows(std::move(rows), [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
}

struct UserRow {
    std::string userId;
    std::string displayName;
    std::optional<std::string> avatarMediaId;
    int64_t avatarVersion = 0;
    std::optional<std::string> staffRole;
    int64_t createdAt = 0;
};

// The user whose `column` ("user_id" or "identity_subject") holds `value`; none when there is none.
SQLiteResult<std::optional<UserRow>> findUser(SQLiteConnection& database, std::string_view column,
                                              const std::string& value);

// The relationship of two users: its identifier and type ("FRIEND" or "PARTNER").
struct RelationshipRow {
    std::string relationshipId;
    std::string type;
};
SQLiteResult<std::optional<RelationshipRow>>
findRelationship(SQLiteConnection& database, const std::string& oneUser, const std::string& otherUser);
// Whether the user has a partner, other than `except` when given.
SQLiteResult<bool> hasPartner(SQLiteConnection& database, const std::string& userId,
                              const std::optional<std::string>& except = std::nullopt);
// Makes the two users friends or partners (`type`), or changes their relationship's type.
SQLiteResult<RelationshipRow> setRelationship(SQLiteConnection& database, const std::string& oneUser,
                                              const std::string& otherUser, std::string_view type,
                                              int64_t now);
// The direct conversation of two users, made when they have none, opened and shown again to both.
SQLiteResult<std::string> directConversation(SQLiteConnection& database, const std::string& oneUser,
                                             const std::string& otherUser, int64_t now);

// The direct conversation of two users, open or not; none when they never had one.
SQLiteResult<std::optional<std::string>>
findDirectConversation(SQLiteConnection& database, const std::string& oneUser, const std::string& otherUser);

// Whether the user is a member of the conversation.
SQLiteResult<bool> isConversationMember(SQLiteConnection& database, const std::string& conversationId,
                                        const std::string& userId);

// The note's conversation when the user may see the note: a member, who has not deleted it for
// themselves.
std::optional<std::string> visibleNoteConversation(SQLiteConnection& database, const std::string& noteId,
                                                   const std::string& userId);

// How long pre-signed addresses stay good.
constexpr int64_t uploadLifetime = 15 * 60 * 1000;
constexpr int64_t downloadLifetime = 15 * 60 * 1000;

// A registered media object.
SQLiteResult<std::optional<api::MediaObjectDTO>> findMedia(SQLiteConnection& database,
                                                           const std::string& mediaId);
// Whether the user may read the media object: its owner, and whoever shares a conversation with
// the owner.
SQLiteResult<bool> mayReadMedia(SQLiteConnection& database, const std::string& mediaId,
                                const std::string& userId);

struct ServerContext;
// A pre-signed download of the media object, good for `downloadLifetime`.
api::MediaDownloadDTO mediaDownload(const ServerContext& server, const api::MediaObjectDTO& object);

// A new server-made identifier: a random UUID in canonical form.
std::string newIdentifier();

HTTPResponse databaseFailure();

} // namespace orvi::devserver
