#include "Orvi/App/OrviAppDelegate.h"

#include "Orvi/Live/LocalInviteAlerts.h"
#include "Orvi/Outbox/BackgroundSending.h"
#include "Orvi/Services/LoopbackMessaging.h"
#include "Orvi/Services/PushLog.h"
#include "Orvi/Services/PushRegistration.h"
#include "Orvi/Services/PushRouter.h"
#include "OrviCore/Usage/UsageKeys.h"
#include "OrviPlatform/BackgroundTasks/BackgroundTasks.h"
#include "OrviPlatform/Push/RemoteNotifications.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

namespace orvi {

namespace {

// One run of the outbox's processing task: its expiry ends the wait, and the task reports whether
// every row went out.
QCoro::Task<void> sendInBackground(std::shared_ptr<BackgroundSending> sending,
                                   std::shared_ptr<ProcessingTask> task) {
    CancellationToken expiry;
    task->setExpirationHandler([expiry] { expiry.cancel(); });
    const bool sent = co_await sending->sendWhileInBackground(std::move(expiry));
    task->setTaskCompleted(sent);
}

// The alert of a push's "aps" entry, as the system would show it; none without one.
std::optional<NotificationRequest> alertOf(const QString& id, const QJsonObject& userInfo) {
    const QJsonObject aps = userInfo.value("aps").toObject();
    const QJsonValue alert = aps.value("alert");
    NotificationContent content;
    if (alert.isString()) {
        content.body = alert.toString();
    } else if (alert.isObject()) {
        // The title is the sender's name, which its sender chose.
        content.title = isolatedName(alert.toObject().value("title").toString());
        content.body = alert.toObject().value("body").toString();
    }
    if (content.title.isEmpty() && content.body.isEmpty()) {
        return std::nullopt;
    }
    content.sound = aps.contains("sound");
    content.timeSensitive = aps.value("interruption-level").toString() == "time-sensitive";
    content.userInfo = userInfo;
    return NotificationRequest{id, std::move(content)};
}

bool hasContent(const QJsonObject& userInfo) {
    const QJsonValue available = userInfo.value("aps").toObject().value("content-available");
    return available.toInt() == 1 || available.toString() == "1";
}

} // namespace

OrviAppDelegate::OrviAppDelegate(LaunchConfiguration launch, const ResourceBundle& bundle)
    : container_(std::make_unique<AppContainer>(std::move(launch), bundle)) {}

OrviAppDelegate::~OrviAppDelegate() {
    tasks_.end();
    if (notifications_) {
        notifications_->setDelegate(nullptr);
    }
    RemoteNotifications::shared().setHandlers({});
}

void OrviAppDelegate::didFinishLaunching(BackgroundTasks& tasks, NotificationCenter& notifications) {
    notifications_ = &notifications;
    notifications.setDelegate(this);
    container_->localInviteAlerts()->useCentre(notifications);
    if (const std::shared_ptr<LoopbackMessaging>& messaging = container_->messaging()) {
        QObject::connect(messaging.get(), &LoopbackMessaging::received, messaging.get(),
                         [this](const QString& id, const QJsonObject& userInfo) {
                             tasks_.start(receiveFrame(id, userInfo));
                         });
    }
    RemoteNotifications::shared().setHandlers(
        {[this](QByteArray token) {
             tasks_.start(container_->pushRegistration().receiveDeviceToken(std::move(token)));
         },
         [](const QString& error) { qCInfo(pushLog).noquote() << "No push token:" << error; }});
    // A run after the delegate is gone, or in a run without sending, ends at once.
    tasks.registerTask(outboxTask, [this, alive = tasks_.alive()](std::shared_ptr<ProcessingTask> task) {
        std::shared_ptr<BackgroundSending> sending = alive ? container_->backgroundSending() : nullptr;
        if (!sending) {
            task->setTaskCompleted(true);
            return;
        }
        tasks_.start(sendInBackground(std::move(sending), std::move(task)));
    });
}

QCoro::Task<bool> OrviAppDelegate::receivePush(QJsonObject payload) {
    std::optional<PushEvent> event = PushEvent::from(payload);
    if (!event) {
        co_return false;
    }
    PushEvent delivered = std::move(*event);
    co_return co_await container_->pushRouter().handle(std::move(delivered), true);
}

QCoro::Task<NotificationPresentation> OrviAppDelegate::willPresent(DeliveredNotification notification) {
    const NotificationPresentation all = NotificationPresentationOption::banner |
                                         NotificationPresentationOption::list |
                                         NotificationPresentationOption::sound;
    // The app's own alerts were decided on when they were made; handling them again would find
    // their key seen and hide them.
    if (notification.local) {
        co_return all;
    }
    const PushPresentation shown =
        co_await container_->pushRouter().presentation(std::move(notification.userInfo));
    NotificationPresentation options;
    options.setFlag(NotificationPresentationOption::banner, shown.testFlag(PushPresentationOption::banner));
    options.setFlag(NotificationPresentationOption::list, shown.testFlag(PushPresentationOption::list));
    options.setFlag(NotificationPresentationOption::sound, shown.testFlag(PushPresentationOption::sound));
    co_return options;
}

QCoro::Task<void> OrviAppDelegate::didReceiveResponse(DeliveredNotification notification) {
    if (std::optional<Route> route = container_->pushRouter().tapRoute(notification.userInfo)) {
        container_->usage()->increment(UsageCounter::notificationOpens, 1);
        container_->coordinator().open(*route);
    }
    co_return;
}

QCoro::Task<void> OrviAppDelegate::receiveFrame(QString id, QJsonObject userInfo) {
    std::shared_ptr<LoopbackMessaging> messaging = container_->messaging();
    if (std::optional<NotificationRequest> alert = alertOf(id, userInfo); alert && notifications_) {
        co_await notifications_->present(std::move(*alert));
    }
    if (hasContent(userInfo)) {
        QJsonObject delivered = userInfo;
        (void)co_await receivePush(std::move(delivered));
    }
    messaging->acknowledge(id);
}

} // namespace orvi
