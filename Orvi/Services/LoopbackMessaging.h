#pragma once

#include "Orvi/API/APIClient.h"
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
// hex; once the backend stores it, one channel to the backend's relay, opened as the signed-in
// device with that token in a header, brings this device its pushes. Main thread.
class LoopbackMessaging : public QObject {
    Q_OBJECT
  public:
    static constexpr char tokenHeader[] = "X-Orvi-Push-Token";
    static constexpr char tokenPrefix[] = "dev-";

    // The relay of the environment's backend; only the local one has one.
    static std::optional<QUrl> relayOf(const AppEnvironment& environment);

    explicit LoopbackMessaging(const AppEnvironment& environment, QUrl relay);
    ~LoopbackMessaging() override;

    // Sets the device token and answers its messaging token.
    std::string setDeviceToken(const QByteArray& deviceToken);
    // The backend now stores the messaging token for the device `api` signs in as: the channel
    // opens as that device, at once also when it was refused until now.
    void tokenRegistered(std::shared_ptr<APIClient> api);
    void acknowledge(const QString& id);
    PushChannel* channel() const { return channel_.get(); }

  Q_SIGNALS:
    void received(const QString& id, const QJsonObject& userInfo);

  private:
    QUrl relay_;
    std::string token_;
    std::shared_ptr<APIClient> api_;
    std::unique_ptr<PushChannel> channel_;
    // Cancelled as the messaging goes, so that the channel's going does not wait for a grant.
    CancellationToken going_;
};

} // namespace orvi
