#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

namespace orvi {

// One authorisation server and who this app is to it. Its endpoints are https, or plain http on a
// loopback host (a local stand-in): codes and tokens never cross a network in the clear.
struct OAuthSettings {
    QUrl authorizationEndpoint;
    // Where the code is traded for tokens; empty when the answer itself carries what the caller needs.
    QUrl tokenEndpoint;
    QString clientID;
    // The "secret" some providers give installed apps, which no installed app can keep; sent with the
    // exchange when set.
    QString clientSecret;
    QStringList scopes;
    // A sign-in not finished by then ends as cancelled: the person most likely closed the tab.
    std::chrono::milliseconds timeLimit = std::chrono::minutes(5);

    // `defaults` with what `object` sets of "CLIENT_ID", "CLIENT_SECRET", "AUTH_URI" and "TOKEN_URI"; none
    // when a value is not text, or the result is not `usable()`.
    static std::optional<OAuthSettings> read(const QJsonObject& object, OAuthSettings defaults);

    // A client ID, an authorisation endpoint, and only acceptable endpoints.
    bool usable() const;
    static bool acceptableEndpoint(const QUrl& url);

    friend bool operator==(const OAuthSettings&, const OAuthSettings&) = default;
};

} // namespace orvi
