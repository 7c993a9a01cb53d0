#include "OrviDevServer/Endpoints/Rows.h"

#include <QUuid>

namespace orvi::devserver {

SQLiteResult<std::optional<UserRow>> findUser(SQLiteConnection& database, std::string_view column,
                                              const std::string& value) {
    // The column is one of two fixed names, never outside input.
    const std::string sql =
        "SELECT user_id, display_name, avatar_media_id, avatar_version, staff_role, created_at "
        "FROM users WHERE " +
        std::string(column == "identity_subject" ? "identity_subject" : "user_id") + " = ?";
    auto rows = database.query(sql, value);
    if (!rows) {
        return std::unexpected(rows.error());
    }
    auto found = rows->next();
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!*found) {
        return std::optional<UserRow>();
    }
    const auto& row = rows->row();
    return UserRow{.userId = row.text(0).value_or(""),
                   .displayName = row.text(1).value_or(""),
                   .avatarMediaId = row.text(2),
                   .avatarVersion = row.integer(3).value_or(0),
                   .staffRole = row.text(4),
                   .createdAt = row.integer(5).value_or(0)};
}

std::string newIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

HTTPResponse databaseFailure() {
    return HTTPResponse::error(500, "INTERNAL", "the database failed");
}

} // namespace orvi::devserver
