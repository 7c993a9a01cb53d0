#pragma once

#include "Orvi/API/AppEnvironment.h"
#include "OrviPlatform/Push/PushChannel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

namespace orvi {

// The push-messaging client of this build. The messaging token of a device token is "dev-" and its
// hex; once it is known, one channel to the backend's relay, opened with that token in a header,
// brings this device its pushes. Main thread.
class LoopbackMessaging : public QObject {
    Q_OBJECT
  public:
    static constexpr char tokenHeader[] = "X-Orvi-Push-Token";
    static constexpr char tokenPrefix[] = "dev-";

    // The relay of the environment's backend; only the local one has one.
    static std::optional<QUrl> relayOf(const AppEnvironment& environment);

    explicit LoopbackMessaging(const AppEnvironment& environment, QUrl relay);

    // Sets the device token and answers its messaging token; the channel opens with the first.
    std::string setDeviceToken(const QByteArray& deviceToken);
    // The backend now stores the messaging token: a channel it refused until now connects at once.
    void tokenRegistered();
    void acknowledge(const QString& id);
    PushChannel* channel() const { return channel_.get(); }

  Q_SIGNALS:
    void received(const QString& id, const QJsonObject& userInfo);

  private:
    AppEnvironmentID environment_;
    QUrl relay_;
    std::unique_ptr<PushChannel> channel_;
};

} // namespace orvi
