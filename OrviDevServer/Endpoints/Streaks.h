#pragma once

#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/Store/SQLite/SQLiteConnection.h"

#include <cstdint>
#include <optional>
#include <string>

// Streaks of direct conversations: the two take turns sending, each turn within a day of the last.
namespace orvi::devserver {

inline constexpr int64_t streakDay = 24 * 3'600'000;
inline constexpr int64_t streakTurnLifetime = streakDay;
inline constexpr int64_t streakRepairsPerUser = 3;

// A revision sent by `userId`: the turn passes to the other when it was the sender's, and the
// streak's length becomes the count of days since it started. A lapsed streak waits out its
// repair window before a new one starts.
SQLiteResult<void> recordTurn(SQLiteConnection& database, const std::string& conversationId,
                              const std::string& userId, int64_t now);
// The streak as `userId` sees it at `now`; none when there is none or it is past repair.
SQLiteResult<std::optional<api::StreakDTO>> streakOf(SQLiteConnection& database,
                                                     const std::string& conversationId,
                                                     const std::string& userId, int64_t now);
SQLiteResult<int64_t> repairsLeft(SQLiteConnection& database, const std::string& userId);

} // namespace orvi::devserver
