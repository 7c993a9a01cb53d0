#include "OrviLive/LiveLinksPart.h"

#include "OrviLive/LiveLinks.h"

namespace orvi::liveLinks {

const Setup& Part::setup() const {
    return engine.setup();
}

void Part::log(const std::string& line) const {
    engine.log(line);
}

Task<bool> Part::cancelled() {
    const auto job = co_await currentJob();
    co_return job->isCancelled();
}

} // namespace orvi::liveLinks
