#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Concurrency/TaskHandle.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QCoroTask>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace orvi {

// The app's pictures of drawings decoded at the size a screen asks for: kept under a byte bound,
// the least recently used going first; one decode shared by everyone asking for the same picture
// at once; at most three decodes at a time. A cached picture is answered at once, without leaving
// the caller's thread. Invalidating a file, or everything, also drops the decodes under way, so a
// picture of a rewritten file never enters the cache. Main thread.
class DecodedDrawingImages {
  public:
    using Image = std::shared_ptr<const PixelSurface>;
    struct Answer {
        Image image;         // null when there is none
        bool cached = false; // it came from the cache
    };

    static constexpr int64_t byteBound = 25165824;
    static constexpr int maxDecodes = 3;

    static DecodedDrawingImages& shared();

    // The picture of the file no smaller than the target allows, within its larger side. Without a
    // version the file's size and modification time stand for one.
    QCoro::Task<Answer> image(std::filesystem::path file, std::optional<std::string> version, double width,
                              double height, CancellationToken cancellation);
    // The cached picture under the key, if any, made the most recently used.
    Image cached(const std::string& key);
    void invalidate(const std::filesystem::path& file);
    void invalidateAll();

    static std::string cacheKey(const std::filesystem::path& file, const std::optional<std::string>& version,
                                double width, double height);

    // Tests stop decodes once they hold their slot, and let them go again.
    void holdDecodes();
    void releaseDecodes();
    int64_t cost() const { return cost_; }

  private:
    struct Entry {
        Image image;
        int64_t cost = 0;
        std::list<std::string>::iterator recency;
    };
    struct Pending {
        uint64_t id = 0;
        std::shared_ptr<TaskHandle> task;
        Image result;
        int waiting = 0;
    };

    QCoro::Task<void> decode(std::shared_ptr<const TaskHandle> self, std::shared_ptr<Pending> pending,
                             std::filesystem::path file, double width, double height, uint64_t generation);
    QCoro::Task<void> acquireDecodeSlot();
    void releaseDecodeSlot();
    void cancelWaiter(const std::string& key, uint64_t id);
    void store(const std::string& key, Image image);
    void evict(const std::string& key);

    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> recency_;
    std::unordered_map<std::string, std::shared_ptr<Pending>> inFlight_;
    int64_t cost_ = 0;
    int activeDecodes_ = 0;
    std::deque<std::shared_ptr<Latch>> decodeWaiters_;
    uint64_t generation_ = 0;
    uint64_t nextId_ = 1;
    std::optional<std::shared_ptr<Latch>> held_;
};

} // namespace orvi
