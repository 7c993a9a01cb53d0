#include "OrviDevServer/Endpoints/Endpoints.h"

#include "OrviDevServer/Push/PushRelay.h"
#include "OrviDevServer/Routing/Call.h"
#include "OrviDevServer/ServerContext.h"

namespace orvi::devserver {

namespace {

// The push channel opens as a WebSocket for a token a device in use registered; the token comes in
// a header, so that it stays out of addresses and logs.
HTTPResponse openChannel(Call& call) {
    const auto token = call.request.header("x-orvi-push-token");
    const auto key = call.request.header("sec-websocket-key");
    if (!call.request.upgrade || !key) {
        return validationError("the push channel opens as a WebSocket");
    }
    if (!token || token->empty() ||
        call.server->database
                .integer("SELECT count(*) FROM devices WHERE push_token = ? AND revoked_at IS NULL", *token)
                .value_or(std::nullopt)
                .value_or(0) == 0) {
        return refusal(403, "FORBIDDEN", "no device in use registered this push token");
    }
    return {.status = 101,
            .takeConnection = [pushes = &call.server->pushes, token = std::string(*token),
                               handshake = std::string(*key)](QTcpSocket* socket) {
                pushes->admit(socket, token, handshake);
            }};
}

} // namespace

void addPushEndpoints(Router& router) {
    router.add("GET", "push/channel", Access::open, openChannel);
}

} // namespace orvi::devserver
