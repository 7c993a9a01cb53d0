#include "OrviDevServer/Endpoints/Streaks.h"

#include "OrviCore/Streaks/Streak.h"
#include "OrviDevServer/Endpoints/Rows.h"

#include <algorithm>

namespace orvi::devserver {

namespace {

struct StreakRow {
    std::string type;
    int64_t days = 0;
    std::optional<int64_t> endsAt;
    std::optional<std::string> lastSender;
    std::optional<int64_t> startedAt;
};

SQLiteResult<std::optional<StreakRow>> streakRow(SQLiteConnection& database,
                                                 const std::string& conversationId) {
    return firstRow(
        database.query("SELECT type, streak_days, streak_ends_at, streak_last_sender, streak_started_at "
                       "FROM conversations WHERE conversation_id = ?",
                       conversationId),
        [](const SQLiteStatement& row) {
            return StreakRow{row.text(0).value_or(""), row.integer(1).value_or(0), row.integer(2),
                             row.text(3), row.integer(4)};
        });
}

} // namespace

SQLiteResult<void> recordTurn(SQLiteConnection& database, const std::string& conversationId,
                              const std::string& userId, int64_t now) {
    auto row = streakRow(database, conversationId);
    if (!row) {
        return std::unexpected(row.error());
    }
    if (!*row || (*row)->type != "DIRECT") {
        return {};
    }
    const auto& streak = **row;
    const bool running = streak.endsAt && now <= *streak.endsAt;
    const bool lapsed = streak.endsAt && now > *streak.endsAt && now <= *streak.endsAt + Streak::repairWindow;
    if (lapsed || (running && streak.lastSender == userId)) {
        return {};
    }
    // The length counts the days the streak has run, however many turns each day held; a streak
    // stored before its start was kept is counted back from its length.
    const int64_t startedAt = running ? streak.startedAt.value_or(now - (streak.days - 1) * streakDay) : now;
    const int64_t days = std::max(running ? streak.days : 1, (now - startedAt) / streakDay + 1);
    if (auto stored =
            database.run("UPDATE conversations SET streak_days = ?, streak_ends_at = ?, streak_last_sender = "
                         "?, streak_started_at = ? WHERE conversation_id = ?",
                         days, now + streakTurnLifetime, userId, startedAt, conversationId);
        !stored) {
        return std::unexpected(stored.error());
    }
    return {};
}

SQLiteResult<std::optional<api::StreakDTO>> streakOf(SQLiteConnection& database,
                                                     const std::string& conversationId,
                                                     const std::string& userId, int64_t now) {
    auto row = streakRow(database, conversationId);
    if (!row) {
        return std::unexpected(row.error());
    }
    if (!*row || !(*row)->endsAt) {
        return std::optional<api::StreakDTO>();
    }
    const auto& streak = **row;
    if (now <= *streak.endsAt) {
        return api::StreakDTO{.state = "ACTIVE",
                              .days = streak.days,
                              .endsAt = streak.endsAt,
                              .yourTurn = streak.lastSender != userId};
    }
    if (now <= *streak.endsAt + Streak::repairWindow) {
        return api::StreakDTO{
            .state = "LAPSED", .days = streak.days, .repairableUntil = *streak.endsAt + Streak::repairWindow};
    }
    return std::optional<api::StreakDTO>();
}

SQLiteResult<int64_t> repairsLeft(SQLiteConnection& database, const std::string& userId) {
    auto used = database.integer("SELECT count(*) FROM streak_repairs WHERE user_id = ?", userId);
    if (!used) {
        return std::unexpected(used.error());
    }
    return std::max<int64_t>(0, streakRepairsPerUser - used->value_or(0));
}

} // namespace orvi::devserver
