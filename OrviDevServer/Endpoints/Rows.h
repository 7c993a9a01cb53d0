#pragma once

#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "OrviDevServer/HTTP/HTTPResponse.h"

#include <optional>
#include <string>
#include <string_view>

// What several endpoint families read of the database, and their shared answers.
namespace orvi::devserver {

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

// A new server-made identifier: a random UUID in canonical form.
std::string newIdentifier();

HTTPResponse databaseFailure();

} // namespace orvi::devserver
