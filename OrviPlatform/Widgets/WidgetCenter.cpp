#include "OrviPlatform/Widgets/WidgetCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantList>

namespace orvi::WidgetCenter {

namespace {

void callHost(const QString& method, const QVariantList& arguments) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, method);
    call.setArguments(arguments);
    // The host is not started for a reload: a host that is not running shows no timeline to renew.
    call.setAutoStartService(false);
    (void)bus.send(call);
}

} // namespace

void reloadTimelines(const QString& kind) {
    callHost("ReloadTimelines", {kind});
}

void reloadAllTimelines() {
    callHost("ReloadAllTimelines", {});
}

} // namespace orvi::WidgetCenter
