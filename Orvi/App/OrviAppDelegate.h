#pragma once

#include "Orvi/App/AppContainer.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/Notifications/NotificationCenter.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QCoroTask>
#include <QJsonObject>

#include <memory>

namespace orvi {

class BackgroundTasks;

// The application delegate: it builds the app's one container from its copy of the launch
// configuration and the bundle and keeps it for the life of the process, and hands the notification centre's
// and the messaging client's callbacks to the container's push registration and router.
class OrviAppDelegate : public NotificationCenterDelegate {
  public:
    explicit OrviAppDelegate(LaunchConfiguration launch,
                             const ResourceBundle& bundle = ResourceBundle::main());
    ~OrviAppDelegate() override;

    AppContainer& container() const { return *container_; }

    // Launching finished: becomes the notification centre's delegate, follows the messaging client
    // when the build has one, and registers the background processing task of the outbox.
    void didFinishLaunching(BackgroundTasks& tasks, NotificationCenter& notifications);

    // A push delivered to the app; true when it brought new data.
    QCoro::Task<bool> receivePush(QJsonObject payload);
    QCoro::Task<NotificationPresentation> willPresent(DeliveredNotification notification) override;
    // A tap: opens the route it leads to, counted as a notification open.
    QCoro::Task<void> didReceiveResponse(DeliveredNotification notification) override;

    static constexpr const char* outboxTask = "app.orvi.outbox";

  private:
    // One frame of the relay: its alert shows first (in front, through the router, so its key is
    // fresh there), then its data is delivered; the acknowledgement follows.
    QCoro::Task<void> receiveFrame(QString id, QJsonObject userInfo);

    std::unique_ptr<AppContainer> container_;
    NotificationCenter* notifications_ = nullptr;
    // The frames, tokens and background sends in flight, which reach into the container.
    TaskScope tasks_;
};

} // namespace orvi
