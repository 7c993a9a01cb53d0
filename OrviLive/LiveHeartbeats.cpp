#include "OrviLive/LiveHeartbeats.h"

#include "OrviLive/LiveRules.h"

namespace orvi::liveLinks {

void Heartbeats::start(const std::shared_ptr<Link>& link) {
    link->lastSeenMillis = runtime.now();
    if (link->heartbeat) {
        link->heartbeat->cancel();
    }
    link->heartbeat = runtime.start(run(link));
}

Task<void> Heartbeats::run(std::shared_ptr<Link> link) {
    while (true) {
        co_await runtime.sleep(timing.heartbeatInterval);
        const bool goesOn = co_await tick(link);
        if (!goesOn) {
            co_return;
        }
    }
}

Task<bool> Heartbeats::tick(std::shared_ptr<Link> link) {
    if (const auto self = co_await currentJob();
        self->isCancelled() || !link->proven() || !calls.isCurrent(*link)) {
        co_return false;
    }
    if (LiveRules::heartbeatLost(runtime.now(), link->lastSeenMillis, timing)) {
        outputs.log("no heartbeat from " + LiveRules::shortId(link->peer.deviceId));
        co_await calls.recover(link);
        co_return calls.isCurrent(*link) && link->proven();
    }
    envelopes.send(LiveWire::HeartbeatPing{.nonce = ++link->heartbeatNonce}, *link);
    co_return true;
}

} // namespace orvi::liveLinks
