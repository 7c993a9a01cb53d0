#include "OrviPlatform/Widgets/Host/HostReloadService.h"

#include "OrviPlatform/Widgets/Host/WidgetHost.h"
#include "OrviPlatform/Widgets/WidgetCenter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace orvi {

HostReloadService::HostReloadService(WidgetHost* host) : QDBusAbstractAdaptor(host), host_(host) {}

// The bus drops the host's object as the host goes; the name it keeps until told.
HostReloadService::~HostReloadService() {
    QDBusConnection::sessionBus().unregisterService(WidgetCenter::serviceName);
}

HostReloadService::Claim HostReloadService::claim(WidgetHost* host) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return Claim::noBus;
    }
    // The name is asked for without queueing: a second host finds it taken.
    const auto asked = bus.interface()->registerService(WidgetCenter::serviceName,
                                                        QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!asked.isValid() || asked.value() != QDBusConnectionInterface::ServiceRegistered) {
        return Claim::taken;
    }
    new HostReloadService(host);
    bus.registerObject(WidgetCenter::objectPath, host);
    return Claim::owned;
}

void HostReloadService::ReloadTimelines(const QString& kind) {
    host_->reloadTimelines(kind);
}

void HostReloadService::ReloadAllTimelines() {
    host_->reloadAllTimelines();
}

} // namespace orvi
