#include "OrviDevServer/HTTP/HTTPResponse.h"

#include "OrviCore/Json/Json.h"

namespace orvi::devserver {

HTTPResponse HTTPResponse::json(int status, std::string body) {
    return {.status = status, .headers = {{"Content-Type", "application/json"}}, .body = std::move(body)};
}

HTTPResponse HTTPResponse::noContent() {
    return {.status = 204};
}

HTTPResponse HTTPResponse::error(int status, std::string_view code, std::string_view message) {
    constexpr size_t longestMessage = 1024;
    json::Value error{{"code", std::string(code)},
                      {"message", std::string(message.substr(0, longestMessage))}};
    // Messages are the server's own ASCII texts, so the body always writes.
    auto response = json(status, json::dump(json::Value{{"error", error}}).value_or("{}"));
    response.code = std::string(code);
    return response;
}

std::string HTTPResponse::serialize(bool keepAlive) const {
    std::string text =
        "HTTP/1.1 " + std::to_string(status) + " " + std::string(reasonPhrase(status)) + "\r\n";
    for (const auto& [name, value] : headers) {
        text += name + ": " + value + "\r\n";
    }
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    text += "\r\n";
    text += body;
    return text;
}

std::string_view reasonPhrase(int status) {
    switch (status) {
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 413:
        return "Content Too Large";
    case 421:
        return "Misdirected Request";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace orvi::devserver
