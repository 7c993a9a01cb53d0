#include "OrviDevServer/Endpoints/IceServers.h"

#include "OrviDevServer/ServerContext.h"

#include <QByteArray>
#include <QMessageAuthenticationCode>

#include <algorithm>

namespace orvi::devserver {

std::vector<api::IceServerDTO> iceServers(const ServerContext& server, const std::string& deviceId,
                                          int64_t expiresAt) {
    const auto& settings = server.settings;
    if (!settings.turnURL) {
        return {};
    }
    // A link made through an invitation outlives the invitation's two minutes: credentials stay good
    // for an hour at least.
    constexpr int64_t shortestLifetime = 3'600'000;
    const int64_t now = server.clock.now();
    const int64_t realExpiry = ServerClock::realNow() + std::max(expiresAt - now, shortestLifetime);
    // The user name is the expiry in seconds and whom it is for; the credential is the user name's
    // HMAC-SHA1 under the shared secret, in Base64.
    const std::string username = std::to_string(realExpiry / 1000) + ":" + deviceId;
    const QByteArray credential =
        QMessageAuthenticationCode::hash(QByteArray::fromStdString(username),
                                         QByteArray::fromStdString(settings.turnSecret),
                                         QCryptographicHash::Sha1)
            .toBase64();
    return {{.urls = {*settings.turnURL}, .username = username, .credential = credential.toStdString()}};
}

} // namespace orvi::devserver
