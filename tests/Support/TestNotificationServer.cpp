#include "tests/Support/TestNotificationServer.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QTest>

namespace orvi::testing {

namespace {

constexpr char service[] = "org.freedesktop.Notifications";

// Waits for one line of `process`, which it then reads.
QString lineOf(QProcess& process) {
    if (!QTest::qWaitFor([&] { return process.canReadLine(); }, 10000)) {
        return {};
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

void end(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished();
        }
    }
}

} // namespace

PrivateBus::PrivateBus() {
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    EXPECT_TRUE(daemon_.waitForStarted());
    address_ = lineOf(daemon_);
    EXPECT_FALSE(address_.isEmpty()) << "no session bus came up";
}

PrivateBus::~PrivateBus() {
    for (const QString& name : connections_) {
        QDBusConnection::disconnectFromBus(name);
    }
    end(daemon_);
}

QDBusConnection PrivateBus::connect(const QString& name) {
    connections_.push_back(name);
    return QDBusConnection::connectToBus(address_, name);
}

RecordingNotificationServer::RecordingNotificationServer(QDBusConnection bus) : bus_(std::move(bus)) {
    EXPECT_TRUE(bus_.registerVirtualObject(path, this));
    EXPECT_TRUE(bus_.registerService(service));
}

RecordingNotificationServer::~RecordingNotificationServer() {
    bus_.unregisterObject(path);
    leave();
}

uint RecordingNotificationServer::idOf(const QString& title) const {
    for (auto shown = notified.rbegin(); shown != notified.rend(); ++shown) {
        if (shown->title == title) {
            return shown->id;
        }
    }
    return 0;
}

void RecordingNotificationServer::tap(uint id, const QString& action) {
    emitSignal("ActionInvoked", {id, action});
}

void RecordingNotificationServer::close(uint id) {
    emitSignal("NotificationClosed", {id, uint(2)});
}

void RecordingNotificationServer::leave() {
    bus_.unregisterService(service);
}

bool RecordingNotificationServer::handleMessage(const QDBusMessage& message,
                                                const QDBusConnection& connection) {
    const QList<QVariant> arguments = message.arguments();
    if (message.member() == "Notify" && arguments.size() == 8) {
        const uint id = uint(notified.size()) + 1;
        notified.push_back({id, arguments[3].toString(), arguments[4].toString(), arguments[5].toStringList(),
                            qdbus_cast<QVariantMap>(arguments[6])});
        connection.send(message.createReply(QVariant(id)));
    } else if (message.member() == "CloseNotification" && arguments.size() == 1) {
        closed.push_back(arguments[0].toUInt());
        connection.send(message.createReply());
    } else if (message.member() == "GetServerInformation") {
        connection.send(message.createReply(QList<QVariant>{"test", "orvi", "1", "1.2"}));
    } else {
        return false;
    }
    return true;
}

void RecordingNotificationServer::emitSignal(const char* name, const QList<QVariant>& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(path, service, name);
    signal.setArguments(arguments);
    EXPECT_TRUE(bus_.send(signal));
}

DesktopNotificationServer::DesktopNotificationServer(const PrivateBus& bus) {
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    // A virtual X server of its own; it names its display once it listens.
    xserver_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    const QString number = xserver_.waitForStarted() ? lineOf(xserver_) : QString();
    if (number.isEmpty()) {
        return;
    }
    environment_.insert("DISPLAY", ":" + number);
    // An empty configuration: the daemon's defaults, whatever the machine's own file says.
    const QString configuration = folder_.filePath("dunstrc");
    QFile(configuration).open(QIODevice::WriteOnly);
    daemon_.setProcessEnvironment(environment_);
    daemon_.start("dunst", {"-config", configuration});
    running_ = daemon_.waitForStarted() &&
               QTest::qWaitFor([&] { return control({"count"}).contains("displayed"); }, 10000);
}

DesktopNotificationServer::~DesktopNotificationServer() {
    end(daemon_);
    end(xserver_);
}

int DesktopNotificationServer::displayed() {
    return control({"count", "displayed"}).toInt();
}

bool DesktopNotificationServer::tapNewest() {
    QProcess tap;
    tap.setProcessEnvironment(environment_);
    tap.start("dunstctl", {"action", "0"});
    return tap.waitForFinished(5000) && tap.exitStatus() == QProcess::NormalExit && tap.exitCode() == 0;
}

QString DesktopNotificationServer::control(const QStringList& arguments) {
    QProcess control;
    control.setProcessEnvironment(environment_);
    control.start("dunstctl", arguments);
    if (!control.waitForFinished(5000)) {
        control.kill();
        control.waitForFinished();
        return {};
    }
    return QString::fromUtf8(control.readAllStandardOutput()).trimmed();
}

} // namespace orvi::testing
