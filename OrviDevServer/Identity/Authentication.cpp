#include "OrviDevServer/Identity/Authentication.h"

#include "OrviDevServer/ServerContext.h"

namespace orvi::devserver {

namespace {

HTTPResponse unauthenticated() {
    return refusal(401, "UNAUTHENTICATED", "a valid identity token is required");
}

} // namespace

std::optional<HTTPResponse> authenticate(Access access, Call& call) {
    if (access == Access::open) {
        return std::nullopt;
    }
    constexpr std::string_view scheme = "Bearer ";
    const auto authorization = call.request.header("authorization");
    if (!authorization || !authorization->starts_with(scheme)) {
        return unauthenticated();
    }
    // Tokens keep the real clock: the control's offset ages only the server's own records.
    auto claims = IdentityClaims::verify(authorization->substr(scheme.size()),
                                         call.server->settings.projectId, ServerClock::realNow() / 1000);
    if (!claims) {
        return unauthenticated();
    }
    call.identity = std::move(*claims);
    if (access == Access::enrollment) {
        return std::nullopt;
    }
    auto& database = call.server->database;
    auto user = database.query("SELECT user_id FROM users WHERE identity_subject = ?", call.identity.subject);
    if (!user) {
        return refusal(500, "INTERNAL", "the database failed");
    }
    if (!user->next().value_or(false)) {
        return refusal(403, "ACCOUNT_NOT_REGISTERED", "the account is not registered");
    }
    call.caller.userId = user->row().text(0).value_or("");
    const auto deviceId = call.request.header("x-device-id");
    if (!deviceId) {
        return refusal(403, "DEVICE_NOT_REGISTERED", "the device is not registered");
    }
    auto device = database.integer(
        "SELECT count(*) FROM devices WHERE device_id = ? AND user_id = ? AND revoked_at IS NULL",
        std::string(*deviceId), call.caller.userId);
    if (!device) {
        return refusal(500, "INTERNAL", "the database failed");
    }
    if (device->value_or(0) != 1) {
        return refusal(403, "DEVICE_NOT_REGISTERED", "the device is not registered");
    }
    call.caller.deviceId = std::string(*deviceId);
    return std::nullopt;
}

} // namespace orvi::devserver
