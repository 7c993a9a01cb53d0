#include "Orvi/Services/PushRegistration.h"

#include "Orvi/API/Bodies/AccountBodies.h"
#include "Orvi/Services/PushLog.h"

namespace orvi {

PushRegistration::PushRegistration(std::shared_ptr<APIClient> api, std::shared_ptr<PushTokenProviding> tokens,
                                   Preferences preferences, bool askPermission, Platform platform,
                                   std::function<int64_t()> generation)
    : api_(std::move(api)), tokens_(std::move(tokens)), preferences_(std::move(preferences)),
      askPermission_(askPermission), platform_(std::move(platform)), generation_(std::move(generation)) {}

QCoro::Task<void> PushRegistration::requestPermission() {
    if (!askPermission_) {
        co_return;
    }
    if (asked_) {
        // A new session since the token was accepted: the backend knows it for the old enrolment only.
        if (lastToken_ && registeredGeneration_ != generation_()) {
            std::string token = *lastToken_;
            co_await registerMessagingToken(std::move(token));
        }
        co_return;
    }
    asked_ = true;
    const bool granted = co_await platform_.askPermission();
    qCInfo(pushLog) << "Notification permission" << (granted ? "granted" : "not granted");
    if (api_) {
        platform_.registerForRemoteNotifications();
    }
}

QCoro::Task<void> PushRegistration::receiveDeviceToken(QByteArray deviceToken) {
    if (!api_ || !tokens_) {
        co_return;
    }
    hasDeviceToken_ = true;
    std::shared_ptr<PushTokenProviding> tokens = tokens_;
    auto token = co_await tokens->messagingToken(std::move(deviceToken));
    if (!token) {
        qCWarning(pushLog) << "The push token was not registered";
        co_return;
    }
    std::string messagingToken = std::move(*token);
    co_await registerMessagingToken(std::move(messagingToken));
}

QCoro::Task<void> PushRegistration::registerMessagingToken(std::string token) {
    // A messaging-client callback before the device token is ignored: the token is fetched again
    // once the device token arrives.
    if (!hasDeviceToken_ || token.empty() || !api_) {
        co_return;
    }
    lastToken_ = token;
    const int64_t generation = generation_();
    auto endpoint = Endpoint::registerPushToken(token);
    const bool sent = co_await send(std::move(endpoint), "The push token was not registered");
    if (!sent) {
        co_return;
    }
    registeredToken_ = std::move(token);
    registeredGeneration_ = generation;
    // The relay refused the channel until now.
    tokens_->tokenRegistered(api_);
    co_await uploadMutedConversations();
}

QCoro::Task<void> PushRegistration::uploadMutedConversations() {
    if (!api_ || !registeredToken_) {
        co_return;
    }
    api::MutedConversationsRequestDTO muted;
    muted.conversationIds = preferences_.stringList(mutedKey, {});
    auto endpoint = Endpoint::mutedConversations(muted);
    (void)co_await send(std::move(endpoint), "The muted chats were not registered");
}

QCoro::Task<bool> PushRegistration::send(std::expected<Endpoint, APIError> endpoint, const char* failure) {
    bool sent = false;
    if (endpoint) {
        std::shared_ptr<APIClient> api = api_;
        CancellationToken uncancelled;
        auto answer = co_await api->send(std::move(*endpoint), std::move(uncancelled));
        sent = answer.has_value();
    }
    if (!sent) {
        qCWarning(pushLog) << failure;
    }
    co_return sent;
}

} // namespace orvi
