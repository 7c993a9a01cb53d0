#pragma once

#include "OrviCore/Concurrency/AsyncStream.h"
#include "OrviPlatform/NetworkPath/NetworkPathSource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orvi {

// Tells each subscriber whether the network is usable whenever the set of usable interfaces
// changes; the first path after the start is only recorded. Paths arrive on the source's thread;
// subscribing may happen on any.
class NetworkChanges {
  public:
    explicit NetworkChanges(std::unique_ptr<NetworkPathSource> monitor);
    ~NetworkChanges();
    NetworkChanges(const NetworkChanges&) = delete;
    NetworkChanges& operator=(const NetworkChanges&) = delete;

    // A new stream of the changes to come, keeping the newest 4 a slow reader has not taken.
    AsyncStream<bool> changes();

    // "none" for an unusable path, else "type-name" of each interface in order, joined by ",".
    static std::string signature(const NetworkPath& path);

  private:
    struct Subscribers {
        std::mutex lock;
        uint64_t last = 0;
        std::map<uint64_t, AsyncStream<bool>::Continuation> streams;
    };

    void update(const NetworkPath& path);

    std::shared_ptr<Subscribers> subscribers_ = std::make_shared<Subscribers>();
    std::mutex lastLock_;
    std::optional<std::string> last_;
    std::unique_ptr<NetworkPathSource> monitor_;
};

} // namespace orvi
