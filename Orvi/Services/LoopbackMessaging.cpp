#include "Orvi/Services/LoopbackMessaging.h"

#include "Orvi/API/NetworkSession.h"

namespace orvi {

std::optional<QUrl> LoopbackMessaging::relayOf(const AppEnvironment& environment) {
    if (environment.id != AppEnvironmentID::local) {
        return std::nullopt;
    }
    QUrl relay = environment.apiBaseURL.resolved(QUrl("api/v1/push/channel"));
    relay.setScheme(relay.scheme().toLower() == "https" ? "wss" : "ws");
    return relay;
}

LoopbackMessaging::LoopbackMessaging(const AppEnvironment& environment, QUrl relay)
    : environment_(environment.id), relay_(std::move(relay)) {}

std::string LoopbackMessaging::setDeviceToken(const QByteArray& deviceToken) {
    const std::string token = tokenPrefix + deviceToken.toHex().toStdString();
    if (!channel_) {
        // The session's trust, as every other exchange with the backend has it.
        QNetworkRequest request =
            NetworkSession(NetworkSession::localAuthorities(environment_)).request(relay_);
        request.setRawHeader(tokenHeader, QByteArray::fromStdString(token));
        channel_ = std::make_unique<PushChannel>(std::move(request));
        connect(channel_.get(), &PushChannel::received, this, &LoopbackMessaging::received);
        channel_->start();
    }
    return token;
}

void LoopbackMessaging::tokenRegistered() {
    if (channel_) {
        channel_->retryNow();
    }
}

void LoopbackMessaging::acknowledge(const QString& id) {
    if (channel_) {
        channel_->acknowledge(id);
    }
}

} // namespace orvi
