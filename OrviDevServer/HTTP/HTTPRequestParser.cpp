#include "OrviDevServer/HTTP/HTTPRequestParser.h"

#include "OrviCore/Support/PercentEncoding.h"

#include <algorithm>
#include <charconv>

namespace orvi::devserver {

namespace {

std::string lowerCase(std::string_view text) {
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

HTTPRequestParser::Refusal parserRefusal(int status, std::string_view code, std::string_view message) {
    return {HTTPResponse::error(status, code, message)};
}

// The longest run of token characters at the start of `text`, taken off it.
std::string_view takeToken(std::string_view& text) {
    size_t length = 0;
    while (length < text.size() && HTTPRequestParser::isToken(text.substr(length, 1))) {
        ++length;
    }
    const auto token = text.substr(0, length);
    text.remove_prefix(length);
    return token;
}

void skipSpace(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
}

// A quoted-string at the start of `text`, taken off it; false when there is none.
bool takeQuoted(std::string_view& text) {
    if (text.empty() || text.front() != '"') {
        return false;
    }
    for (size_t at = 1; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '"') {
            text.remove_prefix(at + 1);
            return true;
        }
        if (c == '\\') {
            ++at;
            if (at == text.size() || !(text[at] == '\t' || (text[at] >= 0x20 && text[at] < 0x7f))) {
                return false;
            }
        } else if (!(c == '\t' || (c >= 0x20 && c < 0x7f))) {
            return false;
        }
    }
    return false;
}

} // namespace

bool HTTPRequestParser::isToken(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](unsigned char c) {
        return std::isalnum(c) ||
               std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

bool HTTPRequestParser::isMediaType(std::string_view text) {
    if (takeToken(text).empty() || text.empty() || text.front() != '/') {
        return false;
    }
    text.remove_prefix(1);
    if (takeToken(text).empty()) {
        return false;
    }
    while (true) {
        skipSpace(text);
        if (text.empty()) {
            return true;
        }
        if (text.front() != ';') {
            return false;
        }
        text.remove_prefix(1);
        skipSpace(text);
        if (takeToken(text).empty() || text.empty() || text.front() != '=') {
            return false;
        }
        text.remove_prefix(1);
        if (takeToken(text).empty() && !takeQuoted(text)) {
            return false;
        }
    }
}

std::optional<size_t> HTTPRequestParser::headLength(const std::string& buffer) {
    const auto end = buffer.find("\r\n\r\n");
    return end == std::string::npos ? std::nullopt : std::optional<size_t>(end + 4);
}

bool HTTPRequestParser::readTarget(std::string_view target, HTTPRequest& request) {
    if (target.empty() || target.front() != '/') {
        return false;
    }
    const auto queryStart = target.find('?');
    std::string_view path =
        target.substr(1, queryStart == std::string_view::npos ? std::string_view::npos : queryStart - 1);
    request.path.clear();
    while (!path.empty()) {
        const auto slash = path.find('/');
        auto segment = percentDecoded(path.substr(0, slash), false);
        if (!segment) {
            return false;
        }
        request.path.push_back(std::move(*segment));
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
        if (path.empty()) {
            request.path.emplace_back();
        }
    }
    request.query.clear();
    if (queryStart == std::string_view::npos) {
        return true;
    }
    std::string_view query = target.substr(queryStart + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        auto name = percentDecoded(pair.substr(0, equals), true);
        auto value = percentDecoded(
            equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
        if (!name || !value) {
            return false;
        }
        request.query.push_back({std::move(*name), std::move(*value)});
        if (amp == std::string_view::npos) {
            break;
        }
        query.remove_prefix(amp + 1);
    }
    return true;
}

std::variant<HTTPRequestParser::NeedMore, HTTPRequestParser::Head, HTTPRequestParser::NotHTTP,
             HTTPRequestParser::Refusal>
HTTPRequestParser::readHead(const std::string& buffer) const {
    const auto head = headLength(buffer);
    if (!head) {
        if (buffer.size() > largestHead) {
            return parserRefusal(431, "HEADERS_TOO_LARGE", "the request head is over 16 KiB");
        }
        // A first line that cannot start a request is not worth waiting for.
        const auto firstSpace = buffer.find(' ');
        const auto method = std::string_view(buffer).substr(0, firstSpace);
        constexpr size_t longestMethod = 16;
        if (method.size() > longestMethod || (!method.empty() && !isToken(method))) {
            return NotHTTP{};
        }
        return NeedMore{};
    }
    if (*head > largestHead) {
        return parserRefusal(431, "HEADERS_TOO_LARGE", "the request head is over 16 KiB");
    }
    const std::string_view text(buffer.data(), *head - 4);
    const auto lineEnd = text.find("\r\n");
    const std::string_view startLine = text.substr(0, lineEnd);
    const auto methodEnd = startLine.find(' ');
    const auto targetEnd = startLine.rfind(' ');
    if (methodEnd == std::string_view::npos || targetEnd == methodEnd) {
        return NotHTTP{};
    }
    const auto version = startLine.substr(targetEnd + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        return NotHTTP{};
    }
    HTTPRequest request;
    request.method = std::string(startLine.substr(0, methodEnd));
    if (!isToken(request.method)) {
        return NotHTTP{};
    }
    request.keepAlive = version == "HTTP/1.1";
    std::string_view fields =
        lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 2);
    while (!fields.empty()) {
        const auto end = fields.find("\r\n");
        const auto line = fields.substr(0, end);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) {
            return NotHTTP{};
        }
        auto name = lowerCase(line.substr(0, colon));
        const auto value = trimmed(line.substr(colon + 1));
        auto [field, added] = request.headers.emplace(name, std::string(value));
        if (!added) {
            if (name == "content-length" || name == "host") {
                return parserRefusal(400, "BAD_REQUEST", "a header field that must be single is repeated");
            }
            field->second += ", " + std::string(value);
        }
        if (end == std::string_view::npos) {
            break;
        }
        fields.remove_prefix(end + 2);
    }
    if (const auto connection = request.header("connection")) {
        const auto option = lowerCase(*connection);
        if (option == "close") {
            request.keepAlive = false;
        } else if (option == "keep-alive") {
            request.keepAlive = true;
        }
    }
    if (request.header("transfer-encoding")) {
        return parserRefusal(411, "LENGTH_REQUIRED", "bodies are sent with a Content-Length");
    }
    size_t length = 0;
    if (const auto declared = request.header("content-length")) {
        const auto [end, failure] =
            std::from_chars(declared->data(), declared->data() + declared->size(), length);
        if (failure == std::errc::result_out_of_range) {
            length = SIZE_MAX;
        } else if (failure != std::errc() || end != declared->data() + declared->size() ||
                   declared->empty()) {
            return parserRefusal(400, "BAD_REQUEST", "the Content-Length is not a number");
        }
    }
    if (length > bodyLimit_) {
        return parserRefusal(413, "PAYLOAD_TOO_LARGE", "the body is over the limit");
    }
    if (!readTarget(startLine.substr(methodEnd + 1, targetEnd - methodEnd - 1), request)) {
        return parserRefusal(404, "NOT_FOUND", "no such resource");
    }
    return Head{std::move(request), *head, length};
}

std::optional<HTTPRequest> HTTPRequestParser::head(const std::string& buffer) const {
    auto read = readHead(buffer);
    auto* found = std::get_if<Head>(&read);
    return found ? std::optional(std::move(found->request)) : std::nullopt;
}

HTTPRequestParser::Result HTTPRequestParser::next(std::string& buffer) const {
    auto read = readHead(buffer);
    if (auto* refusal = std::get_if<Refusal>(&read)) {
        return std::move(*refusal);
    }
    if (std::holds_alternative<NotHTTP>(read)) {
        return NotHTTP{};
    }
    auto* head = std::get_if<Head>(&read);
    if (!head || buffer.size() < head->headLength + head->bodyLength) {
        return NeedMore{};
    }
    head->request.body = buffer.substr(head->headLength, head->bodyLength);
    buffer.erase(0, head->headLength + head->bodyLength);
    return std::move(head->request);
}

} // namespace orvi::devserver
