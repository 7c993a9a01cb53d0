#include "Orvi/Live/LiveWatch.h"

#include "OrviLive/LiveLinks.h"

namespace orvi {

namespace {

Task<void> followNetwork(LiveLinks& links, AsyncStream<bool> changes) {
    while (auto available = co_await changes.next()) {
        co_await links.networkChanged(*available);
    }
}

} // namespace

LiveWatch::LiveWatch(LiveLinks& links, std::shared_ptr<Executor> executor,
                     std::unique_ptr<NetworkChanges> network)
    : links_(links), executor_(std::move(executor)), network_(std::move(network)) {
    watching_ = Job::start(executor_, followNetwork(links_, network_->changes()));
}

LiveWatch::~LiveWatch() {
    watching_->cancel();
}

void LiveWatch::appDidBecomeActive() {
    executor_->post([&links = links_] { links.becomeActive(); });
}

void LiveWatch::appDidEnterBackground() {
    executor_->post([&links = links_] { links.enterBackground(); });
}

} // namespace orvi
