#include "OrviDevServer/Endpoints/Endpoints.h"

#include "OrviDevServer/Push/PushRelay.h"
#include "OrviDevServer/Routing/Call.h"
#include "OrviDevServer/ServerContext.h"

namespace orvi::devserver {

namespace {

// The push channel opens as a WebSocket for the account's device that registered the token; the
// token comes in a header, so that it stays out of addresses and logs.
HTTPResponse openChannel(Call& call) {
    const auto token = call.request.header("x-orvi-push-token");
    const auto key = call.request.header("sec-websocket-key");
    if (!call.request.upgrade || !key) {
        return validationError("the push channel opens as a WebSocket");
    }
    if (!token || token->empty() ||
        call.server->database
                .integer("SELECT count(*) FROM devices WHERE device_id = ? AND push_token = ? AND revoked_at "
                         "IS NULL",
                         call.caller.deviceId, *token)
                .value_or(std::nullopt)
                .value_or(0) == 0) {
        return refusal(403, "FORBIDDEN", "this device did not register this push token");
    }
    if (auto refused = call.server->pushes.refuseChannel(call.caller.userId, call.caller.deviceId)) {
        return std::move(*refused);
    }
    // The channel stays open for good, so the relay counts it, not the port's connections.
    return {.status = 101,
            .takeConnection =
                [pushes = &call.server->pushes, token = std::string(*token), caller = call.caller,
                 handshake = std::string(*key)](QTcpSocket* socket) {
                    pushes->admit(socket, token, caller.userId, caller.deviceId, handshake);
                },
            .countedApart = true};
}

} // namespace

void addPushEndpoints(Router& router) {
    router.add("GET", "push/channel", Access::enrolled, openChannel);
}

} // namespace orvi::devserver
