#pragma once

#include <QNetworkInformation>
#include <QObject>

#include <functional>

namespace orvi {

// Follows whether the device has a network and reports every change on the main thread. Without
// a reachability backend (no network manager, as on build machines) it reports online once, and
// the caller's own retries pace the sends.
class NetworkWatch : public QObject {
    Q_OBJECT
  public:
    using Update = std::function<void(bool online)>;

    explicit NetworkWatch(Update update, QObject* parent = nullptr);

    // Only a disconnected device counts as offline; an unknown state is worth a try.
    static bool isOnline(QNetworkInformation::Reachability reachability);

  private:
    Update update_;
};

} // namespace orvi
