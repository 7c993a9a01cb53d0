#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <expected>
#include <string>

namespace orvi {

// The messaging client: turns the platform's device token into the token the backend pushes to.
// An absent token is the empty text.
class PushTokenProviding {
  public:
    virtual ~PushTokenProviding() = default;
    // Fails with the client's description of what went wrong.
    virtual QCoro::Task<std::expected<std::string, QString>> messagingToken(QByteArray deviceToken) = 0;
    // The backend has just stored the messaging token.
    virtual void tokenRegistered() {}
};

} // namespace orvi
