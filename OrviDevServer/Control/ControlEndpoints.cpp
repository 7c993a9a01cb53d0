#include "OrviDevServer/Control/ControlEndpoints.h"

#include "Orvi/Store/SQLite/SQLiteTransaction.h"
#include "OrviDevServer/Control/ControlBodies.h"
#include "OrviDevServer/Push/PushRelay.h"
#include "OrviDevServer/Rooms/LiveRooms.h"
#include "OrviDevServer/ServerContext.h"

namespace orvi::devserver {

namespace {

constexpr int64_t longestDelay = 60'000;

HTTPResponse addRule(Call& call) {
    auto body = requestBody<FaultRuleRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    using enum FaultRule::Action;
    const bool statusValid = !body->status || (*body->status >= 100 && *body->status <= 599);
    const bool delayValid =
        body->action != delay || (body->delayMilliseconds && *body->delayMilliseconds >= 0 &&
                                  *body->delayMilliseconds <= longestDelay);
    if (body->path.empty() || body->count < 1 || !statusValid || !delayValid ||
        body->keptBytes.value_or(0) < 0 || (body->code && body->code->size() > 64)) {
        return validationError("the rule is incomplete or out of range");
    }
    FaultRule rule{.method = body->method,
                   .path = PathPattern::parse(body->path),
                   .phase = body->phase,
                   .action = body->action,
                   .remaining = body->count,
                   .status = static_cast<int>(body->status.value_or(503)),
                   .code = body->code,
                   .delayMilliseconds = body->delayMilliseconds.value_or(0),
                   .keptBytes = body->keptBytes.value_or(0)};
    const auto& id = call.server->faults.add(std::move(rule));
    return answer(FaultRuleDTO{.id = id, .remaining = body->count}, 201);
}

HTTPResponse showRule(Call& call) {
    const auto& faults = call.server->faults;
    const auto* rule = faults.rule(call.captures[0]);
    if (!rule) {
        return notFound();
    }
    FaultRuleDTO shown{.id = rule->id,
                       .remaining = rule->remaining,
                       .held = static_cast<int64_t>(faults.heldCount(rule->id))};
    for (const auto& hit : rule->hits) {
        shown.hits.push_back({hit.method, hit.path, hit.at});
    }
    return answer(shown);
}

HTTPResponse revokeDevice(Call& call) {
    auto body = requestBody<RevokeDeviceRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    auto& database = call.server->database;
    auto transaction = SQLiteTransaction::begin(database, SQLiteTransaction::Kind::immediate);
    auto revoked =
        transaction
            ? database.run("UPDATE devices SET revoked_at = ? WHERE device_id = ? AND revoked_at IS NULL",
                           call.server->clock.now(), body->deviceId)
            : std::unexpected(transaction.error());
    if (!revoked || !transaction->commit()) {
        return refusal(500, "INTERNAL", "the database failed");
    }
    call.server->pushes.releaseUnstored();
    return *revoked == 1 ? HTTPResponse::noContent() : notFound();
}

// POST control/push {"to": a user id or a push token, "userInfo": {...}}: what the backend would
// push, through the relay like every other push; how many tokens it went to.
HTTPResponse injectPush(Call& call) {
    const auto body = json::parse(call.request.body);
    if (!body || !body->is_object() || !body->contains("to") || !(*body)["to"].is_string() ||
        !body->contains("userInfo") || !(*body)["userInfo"].is_object()) {
        return validationError("a push is {\"to\": user or token, \"userInfo\": object}");
    }
    PushRelay& pushes = call.server->pushes;
    const std::string to = (*body)["to"].get<std::string>();
    std::vector<std::string> tokens = pushes.tokensOf(to);
    const auto registered = call.server->database.integer(
        "SELECT count(*) FROM devices WHERE push_token = ? AND revoked_at IS NULL", to);
    if (tokens.empty() && registered.value_or(std::nullopt).value_or(0) > 0) {
        tokens.push_back(to);
    }
    if (tokens.empty()) {
        return notFound();
    }
    for (const std::string& token : tokens) {
        pushes.push(token, (*body)["userInfo"]);
    }
    return HTTPResponse::json(200, json::dump(json::Value{{"pushed", tokens.size()}}).value_or("{}"));
}

HTTPResponse setStaffRole(Call& call) {
    auto body = requestBody<StaffRoleRequestDTO>(call);
    if (!body) {
        return body.error();
    }
    if (body->role && *body->role != "OWNER" && *body->role != "ADMIN") {
        return validationError("a console role is OWNER or ADMIN");
    }
    auto changed = call.server->database.run("UPDATE users SET staff_role = ? WHERE user_id = ?", body->role,
                                             body->userId);
    if (!changed) {
        return refusal(500, "INTERNAL", "the database failed");
    }
    return *changed == 1 ? HTTPResponse::noContent() : notFound();
}

} // namespace

void addControlEndpoints(Router& router) {
    router.add("POST", "faults", Access::open, addRule);
    router.add("GET", "faults/{id}", Access::open, showRule);
    router.add("POST", "faults/{id}/release", Access::open, [](Call& call) {
        return call.server->faults.release(call.captures[0]) ? HTTPResponse::noContent() : notFound();
    });
    router.add("DELETE", "faults", Access::open, [](Call& call) {
        call.server->faults.clear();
        return HTTPResponse::noContent();
    });
    router.add("GET", "clock", Access::open,
               [](Call& call) { return answer(ClockOffsetDTO{call.server->clock.offset()}); });
    router.add("PUT", "clock", Access::open, [](Call& call) {
        auto body = requestBody<ClockOffsetDTO>(call);
        if (!body) {
            return body.error();
        }
        call.server->clock.setOffset(body->offsetMilliseconds);
        // Sessions may have ended by the moved clock.
        call.server->rooms.closeEnded();
        return answer(*body);
    });
    router.add("POST", "revoke-device", Access::open, revokeDevice);
    router.add("PUT", "staff-role", Access::open, setStaffRole);
    router.add("POST", "push", Access::open, injectPush);
}

} // namespace orvi::devserver
