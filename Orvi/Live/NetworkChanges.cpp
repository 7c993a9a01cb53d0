#include "Orvi/Live/NetworkChanges.h"

#include <vector>

namespace orvi {

NetworkChanges::NetworkChanges(std::unique_ptr<NetworkPathSource> monitor) : monitor_(std::move(monitor)) {
    monitor_->start([this](const NetworkPath& path) { update(path); });
}

NetworkChanges::~NetworkChanges() {
    // No path may arrive into a half-destroyed object.
    monitor_->cancel();
}

std::string NetworkChanges::signature(const NetworkPath& path) {
    if (!path.satisfied) {
        return "none";
    }
    std::string text;
    for (const auto& interface : path.interfaces) {
        if (!text.empty()) {
            text += ",";
        }
        text += std::string(caseName(interface.type)) + "-" + interface.name;
    }
    return text;
}

AsyncStream<bool> NetworkChanges::changes() {
    auto [stream, continuation] = AsyncStream<bool>::make(AsyncStream<bool>::Buffering::newestOnly(4));
    uint64_t id = 0;
    {
        const std::lock_guard guard(subscribers_->lock);
        id = ++subscribers_->last;
        subscribers_->streams.emplace(id, continuation);
    }
    continuation.onTermination([weak = std::weak_ptr<Subscribers>(subscribers_), id] {
        if (const auto subscribers = weak.lock()) {
            const std::lock_guard guard(subscribers->lock);
            subscribers->streams.erase(id);
        }
    });
    return std::move(stream);
}

void NetworkChanges::update(const NetworkPath& path) {
    const std::string now = signature(path);
    {
        const std::lock_guard guard(lastLock_);
        const bool first = !last_;
        const bool same = last_ == now;
        last_ = now;
        if (first || same) {
            return;
        }
    }
    std::vector<AsyncStream<bool>::Continuation> targets;
    {
        const std::lock_guard guard(subscribers_->lock);
        for (const auto& [id, stream] : subscribers_->streams) {
            targets.push_back(stream);
        }
    }
    for (const auto& target : targets) {
        target.yield(path.satisfied);
    }
}

} // namespace orvi
