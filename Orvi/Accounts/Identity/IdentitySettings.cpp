#include "Orvi/Accounts/Identity/IdentitySettings.h"

#include "OrviCore/Json/Json.h"

#include <QFile>
#include <QHostAddress>
#include <QUrlQuery>

namespace orvi {

namespace {

constexpr qint64 largestFile = 64 * 1024;

bool loopback(const std::string& hostAndPort) {
    const QUrl url(QString::fromStdString("http://" + hostAndPort));
    if (!url.isValid() || url.port() <= 0 || !url.path().isEmpty()) {
        return false;
    }
    const QHostAddress address(url.host());
    return url.host() == "localhost" || (!address.isNull() && address.isLoopback());
}

QUrl withKey(QUrl url, const std::string& apiKey) {
    QUrlQuery query;
    query.addQueryItem("key", QString::fromStdString(apiKey));
    url.setQuery(query);
    return url;
}

// The service's host for a production path, or the emulator, which serves it under the host's name.
QUrl serviceURL(const IdentitySettings& settings, const QString& host, const QString& path) {
    if (settings.emulatorHost) {
        return QUrl(QString::fromStdString("http://" + *settings.emulatorHost) + "/" + host + path);
    }
    return QUrl("https://" + host + path);
}

} // namespace

std::optional<IdentitySettings> IdentitySettings::parse(std::string_view text) {
    auto document = json::parse(text);
    if (!document) {
        return std::nullopt;
    }
    json::Reader reader(*document);
    reader.requireObject();
    IdentitySettings settings{
        .apiKey = reader["apiKey"].get<std::string>(),
        .projectId = reader["projectId"].get<std::string>(),
        .emulatorHost = reader["emulatorHost"].optional<std::string>(),
    };
    if (reader.failed() || settings.apiKey.empty() || settings.projectId.empty() ||
        (settings.emulatorHost && !loopback(*settings.emulatorHost))) {
        return std::nullopt;
    }
    return settings;
}

std::optional<IdentitySettings> IdentitySettings::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFile) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(largestFile);
    return parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

QUrl IdentitySettings::toolkit(std::string_view name, int version) const {
    const QString path =
        QString("/v%1/%2").arg(version).arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return withKey(serviceURL(*this, "identitytoolkit.googleapis.com", path), apiKey);
}

QUrl IdentitySettings::secureToken() const {
    return withKey(serviceURL(*this, "securetoken.googleapis.com", "/v1/token"), apiKey);
}

} // namespace orvi
