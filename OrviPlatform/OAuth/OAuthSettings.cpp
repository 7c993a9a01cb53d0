#include "OrviPlatform/OAuth/OAuthSettings.h"

#include <QHostAddress>

namespace orvi {

namespace {

// The text under `key`, the fallback when absent, none when it is something else.
std::optional<QString> text(const QJsonObject& object, const char* key, const QString& fallback) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
        return fallback;
    }
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

bool OAuthSettings::acceptableEndpoint(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasFragment()) {
        return false;
    }
    if (url.scheme() == "https") {
        return true;
    }
    const QHostAddress address(url.host());
    return url.scheme() == "http" &&
           (url.host() == "localhost" || (!address.isNull() && address.isLoopback()));
}

bool OAuthSettings::usable() const {
    return !clientID.isEmpty() && acceptableEndpoint(authorizationEndpoint) &&
           (tokenEndpoint.isEmpty() || acceptableEndpoint(tokenEndpoint));
}

std::optional<OAuthSettings> OAuthSettings::read(const QJsonObject& object, OAuthSettings defaults) {
    const auto clientID = text(object, "CLIENT_ID", defaults.clientID);
    const auto clientSecret = text(object, "CLIENT_SECRET", defaults.clientSecret);
    const auto authorization = text(object, "AUTH_URI", defaults.authorizationEndpoint.toString());
    const auto token = text(object, "TOKEN_URI", defaults.tokenEndpoint.toString());
    if (!clientID || !clientSecret || !authorization || !token) {
        return std::nullopt;
    }
    OAuthSettings settings = std::move(defaults);
    settings.clientID = *clientID;
    settings.clientSecret = *clientSecret;
    settings.authorizationEndpoint = QUrl(*authorization, QUrl::StrictMode);
    settings.tokenEndpoint = token->isEmpty() ? QUrl() : QUrl(*token, QUrl::StrictMode);
    if (!settings.usable()) {
        return std::nullopt;
    }
    return settings;
}

} // namespace orvi
