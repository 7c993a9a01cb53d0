#include "Orvi/API/Endpoint.h"

namespace orvi {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string Endpoint::escape(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xF];
        }
    }
    return escaped;
}

QUrl Endpoint::url(const QUrl& base) const {
    std::string text = base.toString(QUrl::FullyEncoded).toStdString() + "api/v1/";
    for (size_t index = 0; index < path.size(); ++index) {
        if (index > 0) {
            text += '/';
        }
        text += escape(path[index]);
    }
    for (size_t index = 0; index < query.size(); ++index) {
        text += index == 0 ? '?' : '&';
        text += escape(query[index].name) + '=' + escape(query[index].value);
    }
    return QUrl::fromEncoded(QByteArray::fromStdString(text), QUrl::StrictMode);
}

bool Endpoint::hasSendablePath() const {
    return std::ranges::none_of(path, [](const std::string& segment) {
        return segment.empty() || segment == "." || segment == "..";
    });
}

std::expected<Endpoint, APIError> Endpoint::jsonRequest(const JSONValue& value, Method method,
                                                        std::vector<std::string> path) {
    // Keys sorted, "/" unescaped, no whitespace; a non-finite number or text that is not UTF-8
    // cannot be written without altering it.
    auto body = json::dump(value);
    if (!body) {
        return std::unexpected(APIError::malformed());
    }
    return Endpoint{.method = method, .path = std::move(path), .body = std::move(*body)};
}

Endpoint Endpoint::resource(std::string_view collection, std::string_view id, Method method) {
    return item(method, collection, id, {});
}

Endpoint Endpoint::item(Method method, std::string_view collection, std::string_view id,
                        std::initializer_list<std::string_view> rest) {
    Endpoint endpoint{.method = method, .path = {std::string(collection), std::string(id)}};
    endpoint.path.insert(endpoint.path.end(), rest.begin(), rest.end());
    return endpoint;
}

} // namespace orvi
