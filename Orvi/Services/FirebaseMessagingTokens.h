#pragma once

#include "Orvi/Services/LoopbackMessaging.h"
#include "Orvi/Services/PushTokenProviding.h"

#include <memory>

namespace orvi {

// The messaging tokens of the build's messaging client.
class FirebaseMessagingTokens : public PushTokenProviding {
  public:
    explicit FirebaseMessagingTokens(std::shared_ptr<LoopbackMessaging> messaging)
        : messaging_(std::move(messaging)) {}

    QCoro::Task<std::expected<std::string, QString>> messagingToken(QByteArray deviceToken) override {
        co_return messaging_->setDeviceToken(deviceToken);
    }
    void tokenRegistered(std::shared_ptr<APIClient> api) override {
        messaging_->tokenRegistered(std::move(api));
    }

  private:
    std::shared_ptr<LoopbackMessaging> messaging_;
};

} // namespace orvi
