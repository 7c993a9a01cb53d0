#include "OrviPlatform/Widgets/Host/HostedTimeline.h"

#include "OrviPlatform/Widgets/Host/HostClock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace orvi {

HostedTimeline::HostedTimeline(std::shared_ptr<const widgets::Provider> provider, HostClock& clock,
                               QObject* parent)
    : QObject(parent), provider_(std::move(provider)), clock_(clock),
      shown_(provider_->placeholder(clock.now())) {
    wait_.setSingleShot(true);
    connect(&wait_, &QTimer::timeout, this, &HostedTimeline::showCurrent);
    connect(&clock_, &HostClock::changed, this, &HostedTimeline::showCurrent);
}

void HostedTimeline::reload(widgets::Configuration configuration) {
    const uint64_t request = ++requests_;
    QPointer<HostedTimeline> self(this);
    QThreadPool::globalInstance()->start(
        [self, request, provider = provider_, configuration = std::move(configuration), now = clock_.now()] {
            widgets::Timeline timeline = provider->timeline(configuration, now);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, request, timeline = std::move(timeline)]() mutable {
                    if (self) {
                        self->arrived(request, std::move(timeline));
                    }
                },
                Qt::QueuedConnection);
        });
}

void HostedTimeline::arrived(uint64_t request, widgets::Timeline timeline) {
    if (request != requests_) {
        return;
    }
    ++timelines_;
    timeline_ = std::move(timeline);
    std::ranges::stable_sort(timeline_.entries, {}, &widgets::Entry::date);
    shown_.reset();
    showCurrent();
}

void HostedTimeline::showCurrent() {
    wait_.stop();
    if (timeline_.entries.empty()) {
        return;
    }
    const int64_t now = clock_.now();
    std::shared_ptr<const widgets::Entry> current = timeline_.entries.front();
    std::optional<int64_t> next;
    for (const auto& entry : timeline_.entries) {
        if (entry->date() <= now) {
            current = entry;
        } else {
            next = entry->date();
            break;
        }
    }
    if (current != shown_) {
        shown_ = std::move(current);
        Q_EMIT shownChanged();
    }
    if (next) {
        wait_.start(int(std::clamp<int64_t>(*next - now, 1, longestWait)));
    }
}

} // namespace orvi
