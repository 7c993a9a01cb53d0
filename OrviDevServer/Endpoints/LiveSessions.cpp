#include "OrviDevServer/Endpoints/LiveSessions.h"

#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/ServerContext.h"

#include <algorithm>

namespace orvi::devserver {

namespace {

constexpr size_t largestPayload = 64 * 1024;
constexpr size_t longestMessageType = 32;
// What a session keeps of its signals: each device's newest, and no more in all.
constexpr int64_t mostSignalsOfADevice = 256;
constexpr int64_t mostPayloadOfADevice = 1024 * 1024;
constexpr int64_t mostSignalsOfASession = 2048;
constexpr int64_t mostPayloadOfASession = 8 * 1024 * 1024;

// Drops the sender's oldest signals beyond what a device keeps, then tells whether the session still
// holds no more than it keeps in all. The sizes are read off the index: a payload is never read.
SQLiteResult<bool> keepWithinBounds(SQLiteConnection& database, const std::string& sessionId,
                                    const std::string& deviceId) {
    if (auto dropped = database.run(
            "DELETE FROM live_signals WHERE rowid IN (SELECT rowid FROM (SELECT rowid, "
            "row_number() OVER newest AS position, sum(payload_bytes) OVER newest AS bytes "
            "FROM live_signals WHERE session_id = ?1 AND from_device_id = ?2 WINDOW newest AS (ORDER BY "
            "created_at DESC)) WHERE position > ?3 OR bytes > ?4)",
            sessionId, deviceId, mostSignalsOfADevice, mostPayloadOfADevice);
        !dropped) {
        return std::unexpected(dropped.error());
    }
    auto kept = firstRow(database.query("SELECT count(*), coalesce(sum(payload_bytes), 0) "
                                        "FROM live_signals WHERE session_id = ?",
                                        sessionId),
                         [](const SQLiteStatement& row) {
                             return row.integer(0).value_or(0) <= mostSignalsOfASession &&
                                    row.integer(1).value_or(0) <= mostPayloadOfASession;
                         });
    if (!kept) {
        return std::unexpected(kept.error());
    }
    return kept->value_or(false);
}

} // namespace

SQLiteResult<std::optional<api::LiveSessionDTO>> findSession(SQLiteConnection& database,
                                                             const std::string& sessionId, int64_t now) {
    auto found =
        firstRow(database.query("SELECT session_id, conversation_id, note_id, room_id, initiator_device_id, "
                                "created_at, expires_at FROM live_sessions WHERE session_id = ?",
                                sessionId),
                 [now](const SQLiteStatement& row) {
                     return api::LiveSessionDTO{.sessionId = row.text(0).value_or(""),
                                                .conversationId = row.text(1).value_or(""),
                                                .noteId = row.text(2),
                                                .roomId = row.text(3),
                                                .initiatorDeviceId = row.text(4).value_or(""),
                                                .createdAt = row.integer(5).value_or(0),
                                                .expiresAt = row.integer(6).value_or(0),
                                                .serverTimeMillis = now};
                 });
    if (!found || !*found) {
        return found;
    }
    auto members = allRows(
        database.query("SELECT m.user_id, m.device_id, d.identity_public_key FROM live_members m JOIN "
                       "devices d ON d.device_id = m.device_id WHERE m.session_id = ? AND d.revoked_at IS "
                       "NULL ORDER BY m.joined_at, m.device_id",
                       sessionId),
        [](const SQLiteStatement& row) {
            return api::LiveMemberDTO{row.text(0).value_or(""), row.text(1).value_or(""),
                                      row.text(2).value_or("")};
        });
    if (!members) {
        return std::unexpected(members.error());
    }
    (*found)->members = std::move(*members);
    return found;
}

std::expected<api::LiveSessionDTO, HTTPResponse>
openSession(ServerContext& server, const std::string& sessionId, const std::string& userId) {
    auto& database = server.database;
    const int64_t now = server.clock.now();
    auto session = findSession(database, sessionId, now);
    if (!session) {
        return std::unexpected(databaseFailure());
    }
    if (!*session || !isConversationMember(database, (*session)->conversationId, userId).value_or(false)) {
        return std::unexpected(notFound());
    }
    if ((*session)->expiresAt <= now) {
        return std::unexpected(refusal(410, "SESSION_EXPIRED", "the live session has ended"));
    }
    return std::move(**session);
}

bool isJoined(const api::LiveSessionDTO& session, const std::string& deviceId) {
    return std::ranges::any_of(session.members,
                               [&](const auto& member) { return member.deviceId == deviceId; });
}

std::expected<api::SignalDTO, HTTPResponse> storeSignal(ServerContext& server, const std::string& sessionId,
                                                        const Caller& caller,
                                                        const api::PostSignalRequestDTO& signal) {
    auto session = openSession(server, sessionId, caller.userId);
    if (!session) {
        return std::unexpected(session.error());
    }
    if (!isJoined(*session, caller.deviceId)) {
        return std::unexpected(refusal(403, "FORBIDDEN", "only a device in the session signals"));
    }
    if (signal.messageType.empty() || signal.messageType.size() > longestMessageType ||
        signal.payload.size() > largestPayload) {
        return std::unexpected(
            validationError("a signal has a type of 1 to 32 characters and a payload of at most 64 KiB"));
    }
    if (!isJoined(*session, signal.toDeviceId)) {
        return std::unexpected(notFound());
    }
    auto& database = server.database;
    // Readers ask for what came after the last instant they saw: instants rise strictly within a
    // session, so two signals of one millisecond are never read as one.
    auto newest =
        database.integer("SELECT max(created_at) FROM live_signals WHERE session_id = ?", session->sessionId);
    if (!newest) {
        return std::unexpected(databaseFailure());
    }
    const int64_t createdAt = std::max(server.clock.now(), newest->value_or(0) + 1);
    const auto messageId = newIdentifier();
    if (!database.run(
            "INSERT INTO live_signals (message_id, session_id, from_device_id, to_device_id, message_type, "
            "payload, payload_bytes, created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            messageId, session->sessionId, caller.deviceId, signal.toDeviceId, signal.messageType,
            signal.payload, static_cast<int64_t>(signal.payload.size()), createdAt, session->expiresAt)) {
        return std::unexpected(databaseFailure());
    }
    // The caller's transaction keeps nothing of a refused signal.
    auto withinBounds = keepWithinBounds(database, session->sessionId, caller.deviceId);
    if (!withinBounds) {
        return std::unexpected(databaseFailure());
    }
    if (!*withinBounds) {
        return std::unexpected(refusal(409, "ROOM_FULL", "the session keeps no more signals"));
    }
    return api::SignalDTO{messageId,      caller.deviceId, signal.messageType,
                          signal.payload, createdAt,       session->expiresAt};
}

} // namespace orvi::devserver
