#pragma once

#include "Orvi/API/Bodies/Body.h"
#include "OrviDevServer/HTTP/HTTPRequest.h"
#include "OrviDevServer/HTTP/HTTPResponse.h"
#include "OrviDevServer/Identity/IdentityClaims.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvi::devserver {

struct ServerContext;

// The enrolled device a protected request comes from.
struct Caller {
    std::string userId;
    std::string deviceId;
};

// One request on its way through a route's handler.
struct Call {
    HTTPRequest request;
    // The values of the route's placeholders, in order.
    std::vector<std::string> captures;
    // The identity token's claims, for enrollment and protected routes.
    IdentityClaims identity;
    // The account and device, for protected routes.
    Caller caller;
    ServerContext* server = nullptr;
    // What the handler leaves to be done once its changes are committed, such as telling a room.
    std::vector<std::function<void()>> afterCommit;
};

// An answer carrying a body the client reads.
template <api::Body T> HTTPResponse answer(const T& body, int status = 200) {
    // Answers are built from stored and checked values, so their text is always UTF-8.
    return HTTPResponse::json(status, api::encode(body).value_or("{}"));
}

inline HTTPResponse refusal(int status, std::string_view code, std::string_view message) {
    return HTTPResponse::error(status, code, message);
}

inline HTTPResponse notFound() {
    return refusal(404, "NOT_FOUND", "no such resource");
}

inline HTTPResponse validationError(std::string_view message) {
    return refusal(400, "VALIDATION_ERROR", message);
}

// The request's body as `T`, read by the client's own rules; a body they refuse is a validation error.
template <api::Body T> std::expected<T, HTTPResponse> requestBody(const Call& call) {
    json::Result<T> body = [&] {
        if constexpr (api::ResponseBody<T>) {
            return api::decode<T>(call.request.body);
        } else {
            return api::decodeRequest<T>(call.request.body);
        }
    }();
    if (!body) {
        const auto& error = body.error();
        return std::unexpected(
            validationError(error.path.empty() ? error.reason : error.path + ": " + error.reason));
    }
    return std::move(*body);
}

} // namespace orvi::devserver
