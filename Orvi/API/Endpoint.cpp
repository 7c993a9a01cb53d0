#include "Orvi/API/Endpoint.h"

#include "OrviCore/Support/PercentEncoding.h"

namespace orvi {

std::string Endpoint::escape(std::string_view text) { return percentEncoded(text); }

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
