#include "OrviPlatform/NetworkPath/NetworkWatch.h"

#include <QTimer>

namespace orvi {

NetworkWatch::NetworkWatch(Update update, QObject* parent) : QObject(parent), update_(std::move(update)) {
    // Loaded once per process: a machine without a reachability backend does not grow one later.
    static const bool loaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    auto* information = loaded ? QNetworkInformation::instance() : nullptr;
    if (information) {
        connect(
            information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) { update_(isOnline(reachability)); },
            Qt::QueuedConnection);
    }
    const bool online = information ? isOnline(information->reachability()) : true;
    // The first report comes shortly after the start, as every later one, from the event loop.
    QTimer::singleShot(0, this, [this, online] { update_(online); });
}

bool NetworkWatch::isOnline(QNetworkInformation::Reachability reachability) {
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

} // namespace orvi
