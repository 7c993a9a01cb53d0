#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <expected>
#include <memory>
#include <string>

namespace orvi {

class APIClient;

// The messaging client: turns the platform's device token into the token the backend pushes to.
// An absent token is the empty text.
class PushTokenProviding {
  public:
    virtual ~PushTokenProviding() = default;
    // Fails with the client's description of what went wrong.
    virtual QCoro::Task<std::expected<std::string, QString>> messagingToken(QByteArray deviceToken) = 0;
    // The backend has just stored the messaging token for the device that `api` signs in as.
    virtual void tokenRegistered(std::shared_ptr<APIClient>) {}
};

} // namespace orvi
