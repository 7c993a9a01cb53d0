#include "Orvi/API/AppEnvironment.h"

#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QJsonObject>

#include <algorithm>

namespace orvi {

namespace {

constexpr auto stagingAPIBaseURL = ORVI_STAGING_API_BASE_URL;
constexpr std::string_view stagingInviteHost = ORVI_STAGING_INVITE_HOST;
constexpr std::string_view stagingAlternateHost = ORVI_STAGING_ALTERNATE_HOST;
// The development server on the loopback interface.
constexpr auto localAPIBaseURL = "http://127.0.0.1:8787/";

std::string lower(std::string_view text) {
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered;
}

} // namespace

AppEnvironment::Result AppEnvironment::load(const ResourceBundle& bundle) {
    // Both keys from one reading of the information file.
    const QJsonObject info = bundle.information();
    std::string value = info.value("OrviAppEnvironment").toString().toStdString();
    const auto id = fromRawValue<AppEnvironmentID>(value);
    if (!id) {
        return std::unexpected(UnknownEnvironment{std::move(value)});
    }
    // A development server elsewhere than its usual port, as a test or a second server runs it.
    const QJsonValue localBase = info.value("OrviLocalAPIBaseURL");
    if (*id == AppEnvironmentID::local && localBase.isString()) {
        return make(*id, localBase.toString(), std::string(stagingInviteHost));
    }
    return make(*id);
}

AppEnvironment::Result AppEnvironment::make(AppEnvironmentID id) {
    switch (id) {
    case AppEnvironmentID::local:
        return make(id, QString(localAPIBaseURL), std::string(stagingInviteHost));
    case AppEnvironmentID::staging:
        return make(id, QString(stagingAPIBaseURL), std::string(stagingInviteHost));
    case AppEnvironmentID::production:
        break;
    }
    return std::unexpected(NotConfigured{id});
}

AppEnvironment::Result AppEnvironment::make(AppEnvironmentID id, const QString& written,
                                            std::string inviteHost) {
    QUrl apiBaseURL(written);
    if (!apiBaseURL.isValid() || apiBaseURL.scheme().isEmpty() || apiBaseURL.host().isEmpty() ||
        !apiBaseURL.toString(QUrl::FullyEncoded).endsWith('/') || apiBaseURL.hasQuery() ||
        apiBaseURL.hasFragment()) {
        return std::unexpected(InvalidBaseURL{});
    }
    // QUrl keeps the scheme in lower case.
    const QString scheme = written.left(written.indexOf(':'));
    if (scheme == "http" && id != AppEnvironmentID::local) {
        return std::unexpected(CleartextOutsideLocal{});
    }
    if (scheme != "https" && scheme != "http") {
        return std::unexpected(InvalidBaseURL{});
    }
    return AppEnvironment{id, std::move(apiBaseURL), std::move(inviteHost)};
}

std::set<std::string> AppEnvironment::trustedInviteHosts(std::string_view inviteHost) {
    std::string host = lower(inviteHost);
    if (host == stagingInviteHost) {
        return {std::move(host), lower(stagingAlternateHost)};
    }
    return {std::move(host)};
}

} // namespace orvi
