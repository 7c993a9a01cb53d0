#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// Where the identity service is and which project it serves: the settings file
// {"apiKey": "...", "projectId": "...", "emulatorHost": "127.0.0.1:9099"}, the last optional. Without
// a readable file the app runs with accounts unavailable.
struct IdentitySettings {
    std::string apiKey;
    std::string projectId;
    // The emulator's "host:port"; only loopback hosts are accepted, since it speaks plain HTTP.
    std::optional<std::string> emulatorHost;

    static std::optional<IdentitySettings> load(const QString& path);
    static std::optional<IdentitySettings> parse(std::string_view text);

    // The REST method `name` ("accounts:signUp") of the identity toolkit, version 1 or 2.
    QUrl toolkit(std::string_view name, int version = 1) const;
    // The token endpoint that trades a refresh token for a new identity token.
    QUrl secureToken() const;

    friend bool operator==(const IdentitySettings&, const IdentitySettings&) = default;
};

} // namespace orvi
