#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <vector>

// Notification servers for the tests, each on a session bus of the test's own.
namespace orvi::testing {

// A session bus for the life of the value.
class PrivateBus {
  public:
    PrivateBus();
    ~PrivateBus();
    const QString& address() const { return address_; }
    // A named connection to the bus; disconnected again when the bus goes.
    QDBusConnection connect(const QString& name);

  private:
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

// What one Notify call asked for.
struct Notified {
    uint id;
    QString title;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

// A notification server that records what it is asked, and emits the two signals a desktop's would
// when told to.
class RecordingNotificationServer : public QDBusVirtualObject {
  public:
    static constexpr char path[] = "/org/freedesktop/Notifications";

    // Takes the notification service's name on `bus`.
    explicit RecordingNotificationServer(QDBusConnection bus);
    ~RecordingNotificationServer() override;

    std::vector<Notified> notified;
    std::vector<uint> closed;

    // The id of the last notification titled `title`; 0 when none.
    uint idOf(const QString& title) const;
    // The person taps the notification, or picks another of its actions.
    void tap(uint id, const QString& action = QStringLiteral("default"));
    // The desktop closed the notification.
    void close(uint id);
    // Gives the name up, as a server that went away.
    void leave();

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  private:
    void emitSignal(const char* name, const QList<QVariant>& arguments);

    QDBusConnection bus_;
};

// The desktop's own notification daemon (Debian's dunst) on a virtual X server, serving `bus`.
class DesktopNotificationServer {
  public:
    explicit DesktopNotificationServer(const PrivateBus& bus);
    ~DesktopNotificationServer();

    // Whether the daemon came up and took the service's name.
    bool running() const { return running_; }
    // How many notifications it shows now.
    int displayed();
    // Invokes the default action of the notification on top, as a click would.
    bool tapNewest();

  private:
    QString control(const QStringList& arguments);

    QProcessEnvironment environment_;
    QTemporaryDir folder_;
    QProcess xserver_;
    QProcess daemon_;
    bool running_ = false;
};

} // namespace orvi::testing
