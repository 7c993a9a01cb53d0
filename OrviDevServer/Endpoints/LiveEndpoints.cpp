#include "Orvi/API/IceServerBodies.h"
#include "Orvi/API/LiveSessionBodies.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/ServerContext.h"

#include <charconv>

// Live sessions on a conversation: their members' devices and keys, and the signals between them.
namespace orvi::devserver {

namespace {

constexpr int64_t defaultSessionSeconds = 10 * 60;
constexpr int64_t longestSessionSeconds = 60 * 60;
constexpr size_t largestPayload = 64 * 1024;
constexpr size_t longestMessageType = 32;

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
    auto members =
        database.query("SELECT m.user_id, m.device_id, d.identity_public_key FROM live_members m JOIN "
                       "devices d ON d.device_id = m.device_id WHERE m.session_id = ? AND d.revoked_at IS "
                       "NULL ORDER BY m.joined_at, m.device_id",
                       sessionId);
    if (!members) {
        return std::unexpected(members.error());
    }
    while (members->next().value_or(false)) {
        const auto& row = members->row();
        (*found)->members.push_back(
            {row.text(0).value_or(""), row.text(1).value_or(""), row.text(2).value_or("")});
    }
    return found;
}

// The session named by the path for a member of its conversation: 404 for anyone else, 410 once
// it has expired.
std::expected<api::LiveSessionDTO, HTTPResponse> openSession(Call& call) {
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    auto session = findSession(database, call.captures[0], now);
    if (!session) {
        return std::unexpected(databaseFailure());
    }
    if (!*session ||
        !isConversationMember(database, (*session)->conversationId, call.caller.userId).value_or(false)) {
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

SQLiteResult<int64_t> join(SQLiteConnection& database, const std::string& sessionId, const Caller& caller,
                           int64_t now) {
    return database.run(
        "INSERT OR IGNORE INTO live_members (session_id, device_id, user_id, joined_at) VALUES (?, ?, "
        "?, ?)",
        sessionId, caller.deviceId, caller.userId, now);
}

HTTPResponse createSession(Call& call) {
    auto body = requestBody<api::CreateLiveSessionRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto& database = call.server->database;
    const auto& conversationId = call.captures[0];
    if (!isConversationMember(database, conversationId, call.caller.userId).value_or(false)) {
        return notFound();
    }
    if (body->noteId &&
        visibleNoteConversation(database, *body->noteId, call.caller.userId) != conversationId) {
        return notFound();
    }
    const int64_t seconds = body->expiresInSeconds.value_or(defaultSessionSeconds);
    if (seconds < 60 || seconds > longestSessionSeconds) {
        return validationError("a live session lasts a minute to an hour");
    }
    const int64_t now = call.server->clock.now();
    const auto sessionId = newIdentifier();
    if (!database.run(
            "INSERT INTO live_sessions (session_id, conversation_id, note_id, room_id, initiator_device_id, "
            "created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
            sessionId, conversationId, body->noteId, newIdentifier(), call.caller.deviceId, now,
            now + seconds * 1000) ||
        !join(database, sessionId, call.caller, now)) {
        return databaseFailure();
    }
    auto session = findSession(database, sessionId, now);
    if (!session || !*session) {
        return databaseFailure();
    }
    return answer(**session, 201);
}

HTTPResponse currentSession(Call& call) {
    auto& database = call.server->database;
    const auto& conversationId = call.captures[0];
    if (!isConversationMember(database, conversationId, call.caller.userId).value_or(false)) {
        return notFound();
    }
    const int64_t now = call.server->clock.now();
    const auto noteId = call.request.queryValue("noteId");
    auto newest = firstRow(
        database.query("SELECT session_id FROM live_sessions WHERE conversation_id = ? AND "
                       "expires_at > ? AND (? IS NULL OR note_id = ?4) ORDER BY created_at DESC "
                       "LIMIT 1",
                       conversationId, now, noteId ? std::optional(std::string(*noteId)) : std::nullopt,
                       noteId ? std::optional(std::string(*noteId)) : std::nullopt),
        [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
    if (!newest) {
        return databaseFailure();
    }
    if (!*newest) {
        return notFound();
    }
    auto session = findSession(database, **newest, now);
    if (!session || !*session) {
        return databaseFailure();
    }
    return answer(**session);
}

HTTPResponse joinSession(Call& call) {
    auto session = openSession(call);
    if (!session) {
        return session.error();
    }
    auto& database = call.server->database;
    const int64_t now = call.server->clock.now();
    if (!join(database, session->sessionId, call.caller, now)) {
        return databaseFailure();
    }
    auto joined = findSession(database, session->sessionId, now);
    if (!joined || !*joined) {
        return databaseFailure();
    }
    return answer(**joined);
}

api::SignalDTO signalOf(const SQLiteStatement& row) {
    return {row.text(0).value_or(""), row.text(1).value_or(""),   row.text(2).value_or(""),
            row.text(3).value_or(""), row.integer(4).value_or(0), row.integer(5).value_or(0)};
}

HTTPResponse postSignal(Call& call) {
    auto body = requestBody<api::PostSignalRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto session = openSession(call);
    if (!session) {
        return session.error();
    }
    if (!isJoined(*session, call.caller.deviceId)) {
        return refusal(403, "FORBIDDEN", "only a device in the session signals");
    }
    if (body->messageType.empty() || body->messageType.size() > longestMessageType ||
        body->payload.size() > largestPayload) {
        return validationError("a signal has a type of 1 to 32 characters and a payload of at most 64 KiB");
    }
    if (!isJoined(*session, body->toDeviceId)) {
        return notFound();
    }
    auto& database = call.server->database;
    // Readers ask for what came after the last instant they saw: instants rise strictly within a
    // session, so two signals of one millisecond are never read as one.
    auto newest =
        database.integer("SELECT max(created_at) FROM live_signals WHERE session_id = ?", session->sessionId);
    if (!newest) {
        return databaseFailure();
    }
    const int64_t createdAt = std::max(call.server->clock.now(), newest->value_or(0) + 1);
    const auto messageId = newIdentifier();
    if (!database.run(
            "INSERT INTO live_signals (message_id, session_id, from_device_id, to_device_id, message_type, "
            "payload, created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            messageId, session->sessionId, call.caller.deviceId, body->toDeviceId, body->messageType,
            body->payload, createdAt, session->expiresAt)) {
        return databaseFailure();
    }
    return answer(api::SignalDTO{messageId, call.caller.deviceId, body->messageType, body->payload, createdAt,
                                 session->expiresAt},
                  201);
}

// The signals to the caller's device after the instant `after`, oldest first.
std::expected<std::vector<api::SignalDTO>, HTTPResponse> signalsAfter(Call& call,
                                                                      const api::LiveSessionDTO& session) {
    int64_t after = 0;
    if (const auto given = call.request.queryValue("after")) {
        const auto [end, failure] = std::from_chars(given->data(), given->data() + given->size(), after);
        if (failure != std::errc() || end != given->data() + given->size()) {
            return std::unexpected(validationError("after is an instant"));
        }
    }
    auto rows =
        call.server->database.query("SELECT message_id, from_device_id, message_type, payload, created_at, "
                                    "expires_at FROM live_signals WHERE session_id = ? AND to_device_id = ? "
                                    "AND created_at > ? ORDER BY created_at",
                                    session.sessionId, call.caller.deviceId, after);
    if (!rows) {
        return std::unexpected(databaseFailure());
    }
    std::vector<api::SignalDTO> signals;
    while (rows->next().value_or(false)) {
        signals.push_back(signalOf(rows->row()));
    }
    return signals;
}

// The session with the signals to the caller's device after `after`, in the answer `make` builds.
template <class Make> HTTPResponse feed(Call& call, Make make) {
    auto session = openSession(call);
    if (!session) {
        return session.error();
    }
    auto signals = signalsAfter(call, *session);
    if (!signals) {
        return signals.error();
    }
    return answer(make(std::move(*session), std::move(*signals)));
}

// No TURN server is configured here: peers on one machine reach each other directly.
HTTPResponse ice(Call& call) {
    auto session = openSession(call);
    if (!session) {
        return session.error();
    }
    return answer(api::IceConfigurationDTO{.sessionId = session->sessionId, .expiresAt = session->expiresAt});
}

} // namespace

void addLiveEndpoints(Router& router) {
    router.add("POST", "conversations/{id}/live-sessions", Access::enrolled, createSession);
    router.add("GET", "conversations/{id}/live-sessions/current", Access::enrolled, currentSession);
    router.add("GET", "live-sessions/{id}", Access::enrolled, [](Call& call) {
        auto session = openSession(call);
        return session ? answer(*session) : session.error();
    });
    router.add("POST", "live-sessions/{id}/members", Access::enrolled, joinSession);
    router.add("POST", "live-sessions/{id}/signals", Access::enrolled, postSignal);
    router.add("GET", "live-sessions/{id}/signals", Access::enrolled, [](Call& call) {
        return feed(call, [](api::LiveSessionDTO session, std::vector<api::SignalDTO> signals) {
            return api::SignalPageDTO{session.sessionId, session.expiresAt, std::move(signals)};
        });
    });
    router.add("GET", "live-sessions/{id}/sync", Access::enrolled, [](Call& call) {
        return feed(call, [](api::LiveSessionDTO session, std::vector<api::SignalDTO> signals) {
            return api::SessionSyncDTO{std::move(session), std::move(signals)};
        });
    });
    router.add("POST", "live-sessions/{id}/ice", Access::enrolled, ice);
}

} // namespace orvi::devserver
