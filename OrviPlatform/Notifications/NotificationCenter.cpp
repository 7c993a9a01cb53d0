#include "OrviPlatform/Notifications/NotificationCenter.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QGuiApplication>

namespace orvi {

namespace {

constexpr char path[] = "/org/freedesktop/Notifications";
constexpr char defaultAction[] = "default";
// The freedesktop urgency levels.
constexpr uchar normalUrgency = 1;
constexpr uchar criticalUrgency = 2;

QDBusMessage call(const char* method) {
    return QDBusMessage::createMethodCall(NotificationCenter::service, path, NotificationCenter::service,
                                          method);
}

} // namespace

NotificationCenter& NotificationCenter::current() {
    static auto* centre = new NotificationCenter(QDBusConnection::sessionBus());
    return *centre;
}

NotificationCenter::NotificationCenter(QDBusConnection bus, std::function<bool()> inFront)
    : bus_(std::move(bus)), inFront_(std::move(inFront)) {
    if (!inFront_) {
        inFront_ = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    }
    bus_.connect(service, path, service, "NotificationClosed", this, SLOT(notificationClosed(uint, uint)));
    bus_.connect(service, path, service, "ActionInvoked", this, SLOT(actionInvoked(uint, QString)));
}

NotificationCenter::~NotificationCenter() {
    bus_.disconnect(service, path, service, "NotificationClosed", this, SLOT(notificationClosed(uint, uint)));
    bus_.disconnect(service, path, service, "ActionInvoked", this, SLOT(actionInvoked(uint, QString)));
}

QCoro::Task<bool> NotificationCenter::requestAuthorization() {
    const QDBusMessage answer = co_await bus_.asyncCall(call("GetServerInformation"));
    co_return answer.type() == QDBusMessage::ReplyMessage;
}

QCoro::Task<void> NotificationCenter::add(NotificationRequest request) {
    DeliveredNotification notification{request.identifier, request.content.userInfo, true};
    co_await show(std::move(notification), std::move(request.content));
}

QCoro::Task<void> NotificationCenter::present(NotificationRequest request) {
    DeliveredNotification notification{request.identifier, request.content.userInfo, false};
    co_await show(std::move(notification), std::move(request.content));
}

QCoro::Task<void> NotificationCenter::show(DeliveredNotification notification, NotificationContent content) {
    // The caller may outlive the center: the center's going waits for the showing.
    const auto held = tasks_.hold();
    if (!held) {
        co_return;
    }
    const QString identifier = notification.identifier;
    const uint64_t request = ++requests_;
    ++pending_[identifier];
    co_await showPending(std::move(notification), std::move(content), request);
    if (--pending_[identifier] > 0) {
        co_return;
    }
    pending_.remove(identifier);
    withdrawnBefore_.remove(identifier);
}

void NotificationCenter::removePendingNotificationRequests(const QStringList& identifiers) {
    for (const QString& identifier : identifiers) {
        if (pending_.contains(identifier)) {
            // Only the requests made so far: one made after the removal still shows.
            withdrawnBefore_[identifier] = requests_ + 1;
        }
    }
}

void NotificationCenter::removeAllPendingNotificationRequests() {
    removePendingNotificationRequests(pending_.keys());
}

bool NotificationCenter::withdrawn(const QString& identifier, uint64_t request) const {
    return request < withdrawnBefore_.value(identifier, 0);
}

QCoro::Task<void> NotificationCenter::showPending(DeliveredNotification notification,
                                                  NotificationContent content, uint64_t request) {
    if (inFront_() && delegate_) {
        DeliveredNotification asked = notification;
        const NotificationPresentation presentation = co_await delegate_->willPresent(std::move(asked));
        if (!(presentation &
              (NotificationPresentationOption::banner | NotificationPresentationOption::list))) {
            co_return;
        }
        content.sound = content.sound && presentation.testFlag(NotificationPresentationOption::sound);
    }
    QVariantMap hints{
        {"desktop-entry", QStringLiteral("orvi")},
        {"urgency", QVariant::fromValue(content.timeSensitive ? criticalUrgency : normalUrgency)}};
    if (content.sound) {
        hints.insert("sound-name", QStringLiteral("message-new-instant"));
    }
    QDBusMessage notify = call("Notify");
    notify << QStringLiteral("orvi") << uint(0) << QString() << content.title << content.body
           << QStringList{defaultAction, QString()} << hints << int(-1);
    if (withdrawn(notification.identifier, request)) {
        co_return;
    }
    const QDBusMessage answer = co_await bus_.asyncCall(notify);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        co_return; // no server: the notification is lost, as the system's would be without permission
    }
    const uint id = answer.arguments().constFirst().toUInt();
    if (withdrawn(notification.identifier, request)) {
        close(id);
        co_return;
    }
    shown_.insert(id, std::move(notification));
}

std::vector<DeliveredNotification> NotificationCenter::deliveredNotifications() const {
    return {shown_.begin(), shown_.end()};
}

void NotificationCenter::removeDeliveredNotifications(const QStringList& identifiers) {
    for (auto shown = shown_.begin(); shown != shown_.end();) {
        if (identifiers.contains(shown->identifier)) {
            close(shown.key());
            shown = shown_.erase(shown);
        } else {
            ++shown;
        }
    }
}

void NotificationCenter::removeAllDeliveredNotifications() {
    for (auto shown = shown_.cbegin(); shown != shown_.cend(); ++shown) {
        close(shown.key());
    }
    shown_.clear();
}

void NotificationCenter::close(uint id) {
    QDBusMessage close = call("CloseNotification");
    close << id;
    bus_.call(close, QDBus::NoBlock);
}

void NotificationCenter::notificationClosed(uint id, uint) {
    shown_.remove(id);
}

void NotificationCenter::actionInvoked(uint id, const QString& action) {
    const auto found = shown_.constFind(id);
    if (action != defaultAction || found == shown_.cend() || !delegate_) {
        return;
    }
    tasks_.start(respond(*found));
}

QCoro::Task<void> NotificationCenter::respond(DeliveredNotification notification) {
    co_await delegate_->didReceiveResponse(std::move(notification));
    Q_EMIT activated();
}

} // namespace orvi
