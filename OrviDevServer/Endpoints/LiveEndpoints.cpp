#include "Orvi/API/Bodies/IceServerBodies.h"
#include "Orvi/API/Bodies/LiveSessionBodies.h"
#include "OrviDevServer/Endpoints/Endpoints.h"
#include "OrviDevServer/Endpoints/IceServers.h"
#include "OrviDevServer/Endpoints/LiveSessions.h"
#include "OrviDevServer/Endpoints/Rows.h"
#include "OrviDevServer/Rooms/LiveRooms.h"
#include "OrviDevServer/ServerContext.h"

#include <algorithm>
#include <charconv>

// Live sessions on a conversation: their members' devices and keys, and the signals between them.
namespace orvi::devserver {

namespace {

constexpr int64_t defaultSessionSeconds = 10 * 60;
constexpr int64_t longestSessionSeconds = 60 * 60;

std::expected<api::LiveSessionDTO, HTTPResponse> openSession(Call& call) {
    return openSession(*call.server, call.captures[0], call.caller.userId);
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
    // A note has one live session at a time: a device asking for one while it is open joins it,
    // so that a device coming late to a note meets the devices drawing on it.
    if (body->noteId) {
        auto open =
            firstRow(database.query(
                         "SELECT session_id FROM live_sessions WHERE conversation_id = ? AND note_id = ? AND "
                         "expires_at > ? ORDER BY created_at DESC LIMIT 1",
                         conversationId, *body->noteId, now),
                     [](const SQLiteStatement& row) { return row.text(0).value_or(""); });
        if (!open) {
            return databaseFailure();
        }
        if (*open) {
            if (!join(database, **open, call.caller, now)) {
                return databaseFailure();
            }
            auto joined = findSession(database, **open, now);
            if (!joined || !*joined) {
                return databaseFailure();
            }
            return answer(**joined);
        }
    }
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

// A signal is relayed to its device's room socket once it is stored for good.
HTTPResponse postSignal(Call& call) {
    auto body = requestBody<api::PostSignalRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto signal = storeSignal(*call.server, call.captures[0], call.caller, *body);
    if (!signal) {
        return signal.error();
    }
    call.afterCommit.push_back([rooms = &call.server->rooms, sessionId = call.captures[0],
                                toDeviceId = body->toDeviceId,
                                relayed = *signal] { rooms->relay(sessionId, toDeviceId, relayed); });
    return answer(*signal, 201);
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
    auto signals = allRows(
        call.server->database.query("SELECT message_id, from_device_id, message_type, payload, "
                                    "created_at, expires_at FROM live_signals WHERE session_id = ? AND "
                                    "to_device_id = ? AND created_at > ? ORDER BY created_at",
                                    session.sessionId, call.caller.deviceId, after),
        signalOf);
    if (!signals) {
        return std::unexpected(databaseFailure());
    }
    return std::move(*signals);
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

HTTPResponse ice(Call& call) {
    auto session = openSession(call);
    if (!session) {
        return session.error();
    }
    return answer(api::IceConfigurationDTO{
        .sessionId = session->sessionId,
        .iceServers = iceServers(*call.server, call.caller.deviceId, session->expiresAt),
        .expiresAt = session->expiresAt});
}

// The room opens as a WebSocket, for a joined device of an open session.
HTTPResponse openRoom(Call& call) {
    auto session = openSession(call);
    if (!session) {
        return session.error();
    }
    const auto member =
        std::ranges::find(session->members, call.caller.deviceId, &api::LiveMemberDTO::deviceId);
    if (member == session->members.end()) {
        return refusal(403, "FORBIDDEN", "only a device in the session enters its room");
    }
    const auto key = call.request.header("sec-websocket-key");
    if (!call.request.upgrade || !key) {
        return validationError("the room opens as a WebSocket");
    }
    RoomAdmission admission{std::string(*key), session->sessionId, *member, session->expiresAt};
    return {.status = 101, .takeConnection = [rooms = &call.server->rooms, admission](QTcpSocket* socket) {
                rooms->admit(socket, admission);
            }};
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
    router.add("GET", "live-sessions/{id}/socket", Access::enrolled, openRoom);
}

} // namespace orvi::devserver
