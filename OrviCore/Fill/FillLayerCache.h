#pragma once

#include "OrviCore/Fill/FillPaintingContour.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvi {
struct Fill;
}

namespace orvi::FillRaster {

// What painting one fill mask needs: the mask as a grey image (255 where a cell is set) and,
// built on first use, its smoothed outline. Shared by every painter of that mask.
class Layers {
  public:
    // None when the grid is outside 1...1536 a side or the image cannot be made. Cells past the end
    // of a short mask stay clear.
    static std::shared_ptr<const Layers> make(const Fill& fill);

    const PixelSurface& mask() const { return mask_; }
    int64_t gridWidth() const { return gridWidth_; }
    int64_t gridHeight() const { return gridHeight_; }
    // Whether these layers were made from exactly this mask.
    bool isMaskOf(const Fill& fill) const;
    // The outline, built once under the lock so that concurrent painters wait for one build;
    // null when it cannot be built, and the mask is painted instead.
    const ContourPath* path() const;

    Layers(PixelSurface mask, const Fill& fill);

  private:
    PixelSurface mask_;
    std::vector<uint8_t> packedMask_;
    int64_t gridWidth_;
    int64_t gridHeight_;
    mutable std::mutex pathLock_;
    mutable bool checkedPath_ = false;
    mutable std::optional<ContourPath> cachedPath_;
};

// The layers of recently painted fills, by "fillID:hexhash" of the mask. A hit whose mask bytes
// differ (a hash collision, or a mask changed under the same id) is built again, never painted.
// Entries go oldest first beyond 32 of them or 128 MiB of mask cells. Safe from any thread.
class LayerCache {
  public:
    using Hash = std::function<int64_t(std::span<const uint8_t>)>;

    static constexpr size_t countLimit = 32;
    static constexpr int64_t costLimit = 134217728;

    explicit LayerCache(Hash hash = stableHash);

    // The one cache of the process.
    static LayerCache& shared();
    static int64_t stableHash(std::span<const uint8_t> bytes);

    // The fill's id, a colon and the mask's hash in signed lower-case hexadecimal (255 is "ff").
    std::string key(const Fill& fill) const;
    // From the cache or newly built; none when the mask image cannot be made.
    std::shared_ptr<const Layers> layers(const Fill& fill);

  private:
    struct Entry {
        std::string key;
        std::shared_ptr<const Layers> layers;
        int64_t cost;
    };
    void evict();

    Hash hash_;
    std::mutex lock_;
    std::list<Entry> recent_; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> byKey_;
    int64_t cost_ = 0;
};

} // namespace orvi::FillRaster
