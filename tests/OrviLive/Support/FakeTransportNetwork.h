#pragma once

#include "OrviLive/LiveRuntime.h"
#include "tests/OrviLive/Support/FakeTransport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Wires fake transports of several engines together in virtual time. A transport's descriptions
// name it, so that an answer pairs it with the one that offered; its candidates trickle in a moment
// after its local description; the channel opens on both sides once each has both descriptions and a
// remote candidate. Frames cross after the delay of their direction; a direction can be cut
// silently, and either side closed cleanly (a close does not cross a cut direction). Its steps run
// on the runtime's executor, so that it also serves engines on the real runtime.
class FakeTransportNetwork : public std::enable_shared_from_this<FakeTransportNetwork> {
  public:
    struct Direction {
        int64_t delayMillis = 5;
        bool cut = false;       // frames vanish without a word
        bool duplicate = false; // every frame arrives twice
    };

    explicit FakeTransportNetwork(std::shared_ptr<orvi::LiveRuntime> runtime)
        : runtime_(std::move(runtime)) {}

    // A factory for one device; its transports carry the device id in their descriptions.
    std::shared_ptr<orvi::PeerTransportFactory> factory(std::string deviceId);

    // Frames from `from`'s device to `to`'s device.
    Direction& direction(const std::string& from, const std::string& to) { return directions_[{from, to}]; }
    // Cuts both directions between two devices, or heals them.
    void cut(const std::string& a, const std::string& b, bool cut = true);
    // The transports one device made, oldest first.
    std::vector<std::shared_ptr<FakeTransport>> madeBy(const std::string& deviceId) const;

    int64_t gatherMillis = 30;

  private:
    friend class FakeTransport;
    class Factory;

    void gather(FakeTransport& transport);
    void tryOpen(FakeTransport& transport);
    void carry(const FakeTransport& from, std::vector<uint8_t> bytes);
    void closed(const FakeTransport& transport);
    std::shared_ptr<FakeTransport> partnerOf(const FakeTransport& transport) const;
    void later(int64_t millis, std::function<void()> work);

    std::shared_ptr<orvi::LiveRuntime> runtime_;
    std::map<std::pair<std::string, std::string>, Direction> directions_;
    std::map<uint64_t, std::weak_ptr<FakeTransport>> transports_;
    std::vector<std::pair<std::string, std::shared_ptr<FakeTransport>>> made_;
    uint64_t next_ = 0;
};
