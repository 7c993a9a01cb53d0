#include "OrviDevServer/HTTP/HTTPRequest.h"

#include <charconv>

namespace orvi::devserver {

std::optional<std::string_view> HTTPRequest::header(std::string_view lowerCaseName) const {
    const auto found = headers.find(std::string(lowerCaseName));
    return found == headers.end() ? std::nullopt : std::optional<std::string_view>(found->second);
}

size_t HTTPRequest::bodyLength() const {
    const auto declared = header("content-length").value_or("0");
    size_t length = 0;
    std::from_chars(declared.data(), declared.data() + declared.size(), length);
    return length;
}

std::optional<std::string_view> HTTPRequest::queryValue(std::string_view name) const {
    for (const auto& item : query) {
        if (item.name == name) {
            return item.value;
        }
    }
    return std::nullopt;
}

std::string HTTPRequest::pathText() const {
    std::string text;
    for (const auto& segment : path) {
        text += '/';
        text += segment;
    }
    return text.empty() ? "/" : text;
}

} // namespace orvi::devserver
