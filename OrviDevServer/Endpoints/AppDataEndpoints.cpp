#include "Orvi/API/Bodies/AdminBodies.h"
#include "Orvi/API/Bodies/DailyAnalyticsDTO.h"
#include "Orvi/API/Bodies/StickerBodies.h"
#include "OrviCore/Ideas/DrawingIdeas.h"
#include "OrviCore/Ideas/DrawingVersions.h"
#include "OrviCore/Support/Saturating.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Endpoints/Tokens.h"
#include "OrviDevServer/ServerContext.h"

#include <QFile>

#include <algorithm>
#include <charconv>

// The app's data beside the account: drawing packs, the saved-sticker library and the admin console.
namespace orvi::devserver {

namespace {

constexpr int64_t stickerPageSize = 50;
constexpr int64_t peoplePageSize = 50;
constexpr size_t longestStickerId = 64;

// The ideas file of the language, or the English one when the language has none.
std::optional<std::pair<DrawingIdeas, std::string>> ideasFile(Call& call) {
    std::string language(call.request.queryValue("language").value_or("en"));
    const bool plain =
        !language.empty() && language.size() <= 16 && std::ranges::all_of(language, [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        });
    const auto folder = call.server->settings.resourcesFolder;
    for (const auto& candidate : {plain ? language : std::string("en"), std::string("en")}) {
        QFile file(QString::fromStdString((folder / ("ideas-" + candidate + ".json")).string()));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const auto bytes = file.readAll().toStdString();
        if (auto ideas = DrawingIdeas::decode(bytes)) {
            return std::pair(std::move(*ideas), sha256Hex(bytes).substr(0, 16));
        }
    }
    return std::nullopt;
}

HTTPResponse drawingIdeas(Call& call) {
    const auto file = ideasFile(call);
    if (!file) {
        return notFound();
    }
    return HTTPResponse::json(200, json::dump(file->first.toJson()).value_or("{}"));
}

HTTPResponse drawingVersions(Call& call) {
    const auto file = ideasFile(call);
    if (!file) {
        // The client reads a null as "no versions known".
        return HTTPResponse::json(200, "null");
    }
    const DrawingVersions versions{.schemaVersion = 1, .ideas = {file->first.language, file->second}};
    return HTTPResponse::json(200, json::dump(versions.toJson()).value_or("null"));
}

bool isStickerId(std::string_view id) {
    return !id.empty() && id.size() <= longestStickerId && std::ranges::all_of(id, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

api::SavedStickerDTO stickerOf(const SQLiteStatement& row) {
    return {row.text(0).value_or(""), row.text(1).value_or(""), row.integer(2).value_or(0), row.integer(3)};
}

// Pages in the order of change, deletions included as tombstones, so a device that follows the
// cursor sees every change once.
HTTPResponse stickerLibrary(Call& call) {
    int64_t after = 0;
    if (const auto cursor = call.request.queryValue("cursor")) {
        const auto [end, failure] = std::from_chars(cursor->data(), cursor->data() + cursor->size(), after);
        if (failure != std::errc() || end != cursor->data() + cursor->size()) {
            return validationError("the cursor is not one this server handed out");
        }
    }
    // One more than a page, to learn whether another follows; each with the change it was last in.
    auto rows = allRows(call.server->database.query("SELECT sticker_id, media_id, created_at, deleted_at, "
                                                    "changed FROM stickers WHERE user_id = ? AND changed > ? "
                                                    "ORDER BY changed LIMIT ?",
                                                    call.caller.userId, after, stickerPageSize + 1),
                        [after](const SQLiteStatement& row) {
                            return std::pair(stickerOf(row), row.integer(4).value_or(after));
                        });
    if (!rows) {
        return databaseFailure();
    }
    api::StickerLibraryPageDTO page;
    if (static_cast<int64_t>(rows->size()) > stickerPageSize) {
        rows->pop_back();
        page.nextCursor = std::to_string(rows->back().second);
    }
    for (auto& row : *rows) {
        page.stickers.push_back(std::move(row.first));
    }
    return answer(page);
}

// A counter of changes per account, so that the library's cursor orders them.
SQLiteResult<int64_t> nextChange(SQLiteConnection& database, const std::string& userId) {
    auto newest =
        database.integer("SELECT coalesce(max(changed), 0) + 1 FROM stickers WHERE user_id = ?", userId);
    if (!newest) {
        return std::unexpected(newest.error());
    }
    return newest->value_or(1);
}

HTTPResponse saveSticker(Call& call) {
    auto body = requestBody<api::SaveStickerRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    const auto& stickerId = call.captures[0];
    if (!isStickerId(stickerId)) {
        return validationError("a sticker identifier is 1 to 64 letters, digits, - or _");
    }
    auto& database = call.server->database;
    auto media = findMedia(database, body->mediaId);
    if (!media) {
        return databaseFailure();
    }
    if (!*media || (*media)->ownerUserId != call.caller.userId) {
        return notFound();
    }
    auto change = nextChange(database, call.caller.userId);
    if (!change ||
        !database.run("INSERT INTO stickers (user_id, sticker_id, media_id, created_at, changed) VALUES "
                      "(?1, ?2, ?3, ?4, ?5) ON CONFLICT (user_id, sticker_id) DO UPDATE SET media_id = ?3, "
                      "deleted_at = NULL, changed = ?5",
                      call.caller.userId, stickerId, body->mediaId, call.server->clock.now(), *change)) {
        return databaseFailure();
    }
    auto saved =
        firstRow(database.query("SELECT sticker_id, media_id, created_at, deleted_at FROM stickers WHERE "
                                "user_id = ? AND sticker_id = ?",
                                call.caller.userId, stickerId),
                 stickerOf);
    if (!saved || !*saved) {
        return databaseFailure();
    }
    return answer(**saved);
}

HTTPResponse deleteSticker(Call& call) {
    auto& database = call.server->database;
    auto change = nextChange(database, call.caller.userId);
    auto deleted = change
                       ? database.run("UPDATE stickers SET deleted_at = ?, changed = ? WHERE user_id = ? AND "
                                      "sticker_id = ? AND deleted_at IS NULL",
                                      call.server->clock.now(), *change, call.caller.userId, call.captures[0])
                       : std::unexpected(change.error());
    if (!deleted) {
        return databaseFailure();
    }
    return *deleted == 1 ? HTTPResponse::noContent() : notFound();
}

// The caller's console role; anyone without one is refused.
std::expected<std::string, HTTPResponse> staffRole(Call& call) {
    auto user = findUser(call.server->database, "user_id", call.caller.userId);
    if (!user || !*user) {
        return std::unexpected(databaseFailure());
    }
    if (!(*user)->staffRole) {
        return std::unexpected(refusal(403, "FORBIDDEN", "the admin console is for staff"));
    }
    return *(*user)->staffRole;
}

HTTPResponse adminSummary(Call& call) {
    auto role = staffRole(call);
    if (!role) {
        return role.error();
    }
    auto& database = call.server->database;
    auto users = database.integer("SELECT count(*) FROM users");
    auto days = database.integer("SELECT count(DISTINCT day) FROM usage_days");
    auto sharingUsers = database.integer("SELECT count(DISTINCT user_id) FROM usage_days");
    auto sharingDevices = database.integer("SELECT count(DISTINCT device_id) FROM usage_days");
    auto android =
        database.integer("SELECT count(DISTINCT device_id) FROM usage_days WHERE platform = 'ANDROID'");
    auto ios = database.integer("SELECT count(DISTINCT device_id) FROM usage_days WHERE platform = 'IOS'");
    auto bodies = texts(database.query("SELECT body FROM usage_days"));
    if (!users || !days || !sharingUsers || !sharingDevices || !android || !ios || !bodies) {
        return databaseFailure();
    }
    api::UsageTotalsDTO usage{.days = days->value_or(0),
                              .sharingUsers = sharingUsers->value_or(0),
                              .sharingDevices = sharingDevices->value_or(0),
                              .android = android->value_or(0),
                              .ios = ios->value_or(0)};
    for (const auto& body : *bodies) {
        const auto day = api::decode<api::DailyAnalyticsDTO>(body);
        for (const auto& [name, count] : day ? day->counters : std::map<std::string, int64_t>{}) {
            usage.counters[name] = saturatingAdd(usage.counters[name], count);
        }
    }
    return answer(
        api::AdminSummaryDTO{.role = *role, .users = users->value_or(0), .usage = std::move(usage)});
}

HTTPResponse adminPeople(Call& call) {
    if (auto role = staffRole(call); !role) {
        return role.error();
    }
    const std::string query(call.request.queryValue("query").value_or(""));
    const std::string after(call.request.queryValue("cursor").value_or(""));
    // The search text is a literal: LIKE's own marks in it are escaped.
    std::string pattern = "%";
    for (const char c : query) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    pattern += '%';
    // One more than a page, to learn whether another follows.
    auto users = allRows(
        call.server->database.query(
            "SELECT user_id, display_name, email, staff_role, created_at FROM users WHERE user_id > ? AND "
            "(display_name LIKE ?2 ESCAPE '\\' OR coalesce(email, '') LIKE ?2 ESCAPE '\\') ORDER BY user_id "
            "LIMIT ?3",
            after, pattern, peoplePageSize + 1),
        [](const SQLiteStatement& row) {
            return api::AdminUserDTO{row.text(0).value_or(""), row.text(1).value_or(""), row.text(2),
                                     row.text(3), row.integer(4).value_or(0)};
        });
    if (!users) {
        return databaseFailure();
    }
    api::AdminUserPageDTO page{.users = std::move(*users)};
    if (static_cast<int64_t>(page.users.size()) > peoplePageSize) {
        page.users.pop_back();
        page.nextCursor = page.users.back().userId;
    }
    return answer(page);
}

// Only the owner gives or takes the admin role, and never from the owner.
HTTPResponse setAdmin(Call& call) {
    auto body = requestBody<api::SetAdminRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto role = staffRole(call);
    if (!role) {
        return role.error();
    }
    if (*role != "OWNER") {
        return refusal(403, "FORBIDDEN", "only the owner changes who is an admin");
    }
    auto changed = call.server->database.run(
        "UPDATE users SET staff_role = CASE WHEN ? THEN 'ADMIN' ELSE NULL END WHERE user_id = ? AND "
        "coalesce(staff_role, '') != 'OWNER'",
        body->admin, call.captures[0]);
    if (!changed) {
        return databaseFailure();
    }
    return *changed == 1 ? HTTPResponse::noContent() : notFound();
}

} // namespace

void addAppDataEndpoints(Router& router) {
    router.add("GET", "drawing/ideas", Access::open, drawingIdeas);
    router.add("GET", "drawing/versions", Access::open, drawingVersions);
    router.add("GET", "me/stickers", Access::enrolled, stickerLibrary);
    router.add("PUT", "me/stickers/{key}", Access::enrolled, saveSticker);
    router.add("DELETE", "me/stickers/{key}", Access::enrolled, deleteSticker);
    router.add("GET", "admin/summary", Access::enrolled, adminSummary);
    router.add("GET", "admin/users", Access::enrolled, adminPeople);
    router.add("PUT", "admin/users/{id}/role", Access::enrolled, setAdmin);
}

} // namespace orvi::devserver
