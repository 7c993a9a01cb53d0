#pragma once

#include "Orvi/API/Bodies/LiveSessionBodies.h"
#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "OrviDevServer/Routing/Call.h"

#include <expected>
#include <optional>
#include <string>

// Live sessions as the endpoints and the rooms both read them: a session with its joined devices,
// and the signals between them.
namespace orvi::devserver {

// The session with its joined devices and their enrolled keys, as of `now`; none when there is none.
SQLiteResult<std::optional<api::LiveSessionDTO>> findSession(SQLiteConnection& database,
                                                             const std::string& sessionId, int64_t now);

// The session for a member of its conversation: 404 for anyone else, 410 once it has ended.
std::expected<api::LiveSessionDTO, HTTPResponse>
openSession(ServerContext& server, const std::string& sessionId, const std::string& userId);

bool isJoined(const api::LiveSessionDTO& session, const std::string& deviceId);

// Stores a signal from the caller's device to another device of the session; the refusal when the
// session is not open to the caller, either device has not joined, the signal is out of bounds, or
// the session holds all the signals it keeps. A device's oldest signals go once it sends more than
// a device keeps. Instants rise strictly within a session.
std::expected<api::SignalDTO, HTTPResponse> storeSignal(ServerContext& server, const std::string& sessionId,
                                                        const Caller& caller,
                                                        const api::PostSignalRequestDTO& signal);

} // namespace orvi::devserver
