#include "Orvi/Services/LoopbackMessaging.h"

namespace orvi {

std::optional<QUrl> LoopbackMessaging::relayOf(const AppEnvironment& environment) {
    if (environment.id != AppEnvironmentID::local) {
        return std::nullopt;
    }
    QUrl relay = environment.apiBaseURL.resolved(QUrl("api/v1/push/channel"));
    relay.setScheme(relay.scheme().toLower() == "https" ? "wss" : "ws");
    return relay;
}

// The API client brings the environment's trust; the environment itself only names the relay.
LoopbackMessaging::LoopbackMessaging(const AppEnvironment&, QUrl relay) : relay_(std::move(relay)) {}

LoopbackMessaging::~LoopbackMessaging() {
    going_.cancel();
}

std::string LoopbackMessaging::setDeviceToken(const QByteArray& deviceToken) {
    token_ = tokenPrefix + deviceToken.toHex().toStdString();
    return token_;
}

void LoopbackMessaging::tokenRegistered(std::shared_ptr<APIClient> api) {
    api_ = std::move(api);
    if (channel_) {
        channel_->retryNow();
        return;
    }
    // Each connection asks the client for the session's current grant, as a live room does.
    channel_ = std::make_unique<PushChannel>([this]() -> QCoro::Task<std::optional<QNetworkRequest>> {
        // Copies: the messaging may be gone when the grant comes.
        const std::shared_ptr<APIClient> api = api_;
        const std::string token = token_;
        const QUrl relay = relay_;
        CancellationToken going = going_;
        if (!api) {
            co_return std::nullopt;
        }
        auto endpoint = Endpoint::pushChannel();
        auto prepared = co_await api->socketRequest(std::move(endpoint), std::nullopt, std::move(going));
        if (!prepared) {
            co_return std::nullopt;
        }
        prepared->request.setUrl(relay);
        prepared->request.setRawHeader(tokenHeader, QByteArray::fromStdString(token));
        co_return prepared->request;
    });
    connect(channel_.get(), &PushChannel::received, this, &LoopbackMessaging::received);
    channel_->start();
}

void LoopbackMessaging::acknowledge(const QString& id) {
    if (channel_) {
        channel_->acknowledge(id);
    }
}

} // namespace orvi
