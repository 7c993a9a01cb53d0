#pragma once

#include "OrviPlatform/Widgets/WidgetExtension.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace orvi {

class HostClock;

// One placed widget's timeline: asked of the provider on a worker thread, it shows the entry with
// the latest date that has come and switches at each later date. Until the first timeline arrives
// the provider's placeholder shows. Main thread.
class HostedTimeline : public QObject {
    Q_OBJECT
  public:
    // The longest single wait; longer ones are re-armed in steps, as a timer holds no more.
    static constexpr int64_t longestWait = 24 * 3'600'000;

    HostedTimeline(std::shared_ptr<const widgets::Provider> provider, HostClock& clock,
                   QObject* parent = nullptr);

    // Asks for a new timeline for `configuration`; an answer to an earlier request is dropped.
    void reload(widgets::Configuration configuration);
    const std::shared_ptr<const widgets::Entry>& shown() const { return shown_; }
    // How many timelines have arrived.
    int timelines() const { return timelines_; }

  Q_SIGNALS:
    void shownChanged();

  private:
    void arrived(uint64_t request, widgets::Timeline timeline);
    void showCurrent();

    std::shared_ptr<const widgets::Provider> provider_;
    HostClock& clock_;
    std::shared_ptr<const widgets::Entry> shown_;
    widgets::Timeline timeline_;
    uint64_t requests_ = 0;
    int timelines_ = 0;
    QTimer wait_;
};

} // namespace orvi
