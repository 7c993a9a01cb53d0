#include "OrviPlatform/Push/RemoteNotifications.h"

#include "OrviPlatform/Push/DeviceToken.h"

#include <QStandardPaths>
#include <QTimer>

namespace orvi {

RemoteNotifications& RemoteNotifications::shared() {
    static RemoteNotifications registration;
    return registration;
}

RemoteNotifications::RemoteNotifications()
    : tokenFile_(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/push-device-token") {}

void RemoteNotifications::registerForRemoteNotifications() {
    auto token = DeviceToken::loadOrMake(tokenFile_);
    // Answered later, as the platform would, never inside the caller.
    QTimer::singleShot(0, [handlers = handlers_, token = std::move(token)] {
        if (token && handlers.registered) {
            handlers.registered(*token);
        } else if (!token && handlers.failed) {
            handlers.failed(token.error());
        }
    });
}

} // namespace orvi
