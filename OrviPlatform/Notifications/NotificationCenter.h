#pragma once

#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QFlags>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace orvi {

enum class NotificationPresentationOption { banner = 1, list = 2, sound = 4 };
// How a notification shows while the app is in front; only banner or list make it show at all.
Q_DECLARE_FLAGS(NotificationPresentation, NotificationPresentationOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(NotificationPresentation)

// What a notification says, and what a tap on it hands back.
struct NotificationContent {
    QString title;
    QString body;
    bool sound = false;
    // Shown as critical, so that it stays until the person reacts.
    bool timeSensitive = false;
    QJsonObject userInfo;
};

struct NotificationRequest {
    QString identifier;
    NotificationContent content;
};

// A notification the desktop shows now. `local` marks the app's own requests, as against pushes.
struct DeliveredNotification {
    QString identifier;
    QJsonObject userInfo;
    bool local = false;
};

// Answers the centre's two questions: how a notification shows while the app is in front, and what
// a tap on one does.
class NotificationCenterDelegate {
  public:
    virtual ~NotificationCenterDelegate() = default;
    virtual QCoro::Task<NotificationPresentation> willPresent(DeliveredNotification notification) = 0;
    virtual QCoro::Task<void> didReceiveResponse(DeliveredNotification notification) = 0;
};

// The app's notifications on the desktop's notification server (org.freedesktop.Notifications).
// Permission counts as granted when a server answers. The server's ids map to the requests' own
// identifiers and user info, which stay known until the server closes the notification. A tap is
// the default action; it goes to the delegate and then asks for the window. While the app is in
// front, every notification passes the delegate first. Without a server, notifications fail
// silently. Main thread.
class NotificationCenter : public QObject {
    Q_OBJECT
  public:
    static constexpr char service[] = "org.freedesktop.Notifications";

    // The session bus's centre, made on first use.
    static NotificationCenter& current();

    // `inFront` tells whether the app is in front; the application's state by default.
    explicit NotificationCenter(QDBusConnection bus, std::function<bool()> inFront = {});
    ~NotificationCenter() override;

    void setDelegate(NotificationCenterDelegate* delegate) { delegate_ = delegate; }

    // True when a notification server answers.
    QCoro::Task<bool> requestAuthorization();
    // Shows the app's own notification now (nothing here is ever scheduled for later).
    QCoro::Task<void> add(NotificationRequest request);
    // Shows a push's alert as the system would.
    QCoro::Task<void> present(NotificationRequest request);
    std::vector<DeliveredNotification> deliveredNotifications() const;
    void removeDeliveredNotifications(const QStringList& identifiers);
    // Requests still on their way to the server do not stay: one the server shows meanwhile is
    // closed as soon as it answers.
    void removePendingNotificationRequests(const QStringList& identifiers);
    void removeAllPendingNotificationRequests();
    // Closes every notification of this process: a tap after it ends could reach nobody.
    void removeAllDeliveredNotifications();

  Q_SIGNALS:
    // A tap was handled; the app brings its window to the front.
    void activated();

  private Q_SLOTS:
    void notificationClosed(uint id, uint reason);
    void actionInvoked(uint id, const QString& action);

  private:
    QCoro::Task<void> show(DeliveredNotification notification, NotificationContent content);
    QCoro::Task<void> showPending(DeliveredNotification notification, NotificationContent content,
                                  uint64_t request);
    bool withdrawn(const QString& identifier, uint64_t request) const;
    void close(uint id);
    QCoro::Task<void> respond(DeliveredNotification notification);

    QDBusConnection bus_;
    std::function<bool()> inFront_;
    NotificationCenterDelegate* delegate_ = nullptr;
    QHash<uint, DeliveredNotification> shown_;
    // Every request is numbered; those on their way are counted by identifier, and the ones numbered
    // below an identifier's mark here were removed meanwhile.
    uint64_t requests_ = 0;
    QHash<QString, int> pending_;
    QHash<QString, uint64_t> withdrawnBefore_;
    TaskScope tasks_;
};

} // namespace orvi
