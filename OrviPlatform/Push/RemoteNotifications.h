#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace orvi {

// The process's registration for remote notifications: asked to register, it hands back the
// installation's device token, or why there is none, from the event loop. Main thread.
class RemoteNotifications {
  public:
    struct Handlers {
        std::function<void(QByteArray)> registered;
        std::function<void(QString)> failed;
    };

    static RemoteNotifications& shared();

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    // The file of the device token; "push-device-token" in the application's data folder by default.
    void setTokenFile(QString file) { tokenFile_ = std::move(file); }
    void registerForRemoteNotifications();

  private:
    RemoteNotifications();

    Handlers handlers_;
    QString tokenFile_;
};

} // namespace orvi
