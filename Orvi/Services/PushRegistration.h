#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/Services/PushTokenProviding.h"
#include "Orvi/Store/Preferences.h"

#include <QByteArray>
#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

// Asks for notification permission once per process, turns the device token into a messaging token
// that the backend stores for this device, and keeps the backend's copy of the muted conversations
// current. What the backend accepted belongs to one session generation: the first permission
// request of a later generation registers the last token again, then the muted list, without asking.
// Nothing is reported to callers; each failure is logged once. Main thread.
class PushRegistration {
  public:
    // Where the muted conversations are kept, as a sorted list of identifiers.
    static constexpr char mutedKey[] = "conversations.muted";

    // What the platform does for the registration.
    struct Platform {
        // Asks the person for permission to show notifications; true when granted.
        std::function<QCoro::Task<bool>()> askPermission;
        // Asks for the device token, which arrives later through `receiveDeviceToken`.
        std::function<void()> registerForRemoteNotifications;
    };

    PushRegistration(std::shared_ptr<APIClient> api, std::shared_ptr<PushTokenProviding> tokens,
                     Preferences preferences, bool askPermission, Platform platform,
                     std::function<int64_t()> generation);

    QCoro::Task<void> requestPermission();
    QCoro::Task<void> receiveDeviceToken(QByteArray deviceToken);
    QCoro::Task<void> registerMessagingToken(std::string token);
    QCoro::Task<void> uploadMutedConversations();

    const std::optional<std::string>& registeredToken() const { return registeredToken_; }

  private:
    // Sends the endpoint; a body that did not encode or a failed send logs `failure` once.
    QCoro::Task<bool> send(std::expected<Endpoint, APIError> endpoint, const char* failure);

    std::shared_ptr<APIClient> api_;
    std::shared_ptr<PushTokenProviding> tokens_;
    Preferences preferences_;
    bool askPermission_;
    Platform platform_;
    std::function<int64_t()> generation_;
    std::optional<std::string> registeredToken_;
    // The messaging token last handed over, which a later generation registers again.
    std::optional<std::string> lastToken_;
    // The generation the accepted token belongs to.
    int64_t registeredGeneration_ = 0;
    bool asked_ = false;
    bool hasDeviceToken_ = false;
};

} // namespace orvi
