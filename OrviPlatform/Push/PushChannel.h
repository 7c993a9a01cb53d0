#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QObject>
#include <QTimer>
#include <QWebSocket>

#include <chrono>
#include <functional>
#include <optional>

namespace orvi {

// The one socket on which the backend's relay hands this device its pushes. Each frame is a JSON
// object {"id", "userInfo"}; the receiver answers it with `acknowledge` once handled, and the relay
// hands unacknowledged frames over again on the next connection. A frame that is not such an object,
// or larger than 16 KiB, is dropped and the channel stays. A lost or refused connection is tried
// again after a second, then after twice as long each time up to a minute. The request carries the
// device's token in a header, never in the address, and neither is logged. Main thread.
class PushChannel : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 largestFrame = 16 * 1024;
    static constexpr std::chrono::milliseconds firstRetry{1000};
    static constexpr std::chrono::milliseconds longestRetry{60000};
    // Makes the request of each connection, freshly authorised; none counts as a refused one.
    using RequestSource = std::function<QCoro::Task<std::optional<QNetworkRequest>>()>;

    explicit PushChannel(QNetworkRequest request, QObject* parent = nullptr);
    explicit PushChannel(RequestSource source, QObject* parent = nullptr);
    // Stops first: the socket's last signals must not restart the timer, which goes before it.
    ~PushChannel() override;

    // Connects, and keeps connecting until stopped.
    void start();
    void stop();
    // While it runs unconnected, connects now rather than after its wait, and waits a second again
    // should that fail.
    void retryNow();
    void acknowledge(const QString& id);
    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

  Q_SIGNALS:
    void received(const QString& id, const QJsonObject& userInfo);
    void connected();

  private:
    QCoro::Task<void> open();
    void read(const QString& text);
    void lost();

    RequestSource source_;
    QWebSocket socket_;
    QTimer retry_;
    std::chrono::milliseconds nextRetry_ = firstRetry;
    bool running_ = false;
    // A request is being made: no second connection starts meanwhile.
    bool opening_ = false;
    TaskScope tasks_;
};

} // namespace orvi
