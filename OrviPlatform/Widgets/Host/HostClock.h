#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

namespace orvi {

// The host's clock in milliseconds since 1970. The system's never announces a change; a manual one
// announces every change, so that the shown entries follow it at once.
class HostClock : public QObject {
    Q_OBJECT
  public:
    static HostClock& system();

    explicit HostClock(std::function<int64_t()> now, QObject* parent = nullptr)
        : QObject(parent), now_(std::move(now)) {}

    int64_t now() const { return now_(); }
    // For a manual clock: say that `now` moved.
    void announceChange() { Q_EMIT changed(); }

  Q_SIGNALS:
    void changed();

  private:
    std::function<int64_t()> now_;
};

} // namespace orvi
