#include "OrviCore/Fill/FillLayerCache.h"

#include "OrviCore/Drawing/Fill.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace orvi::FillRaster {

std::shared_ptr<const Layers> Layers::make(const Fill& fill) {
    if (fill.gridWidth < 1 || fill.gridHeight < 1 || fill.gridWidth > Fill::maxDimension ||
        fill.gridHeight > Fill::maxDimension) {
        return nullptr;
    }
    std::optional<PixelSurface> mask = PixelSurface::make(static_cast<int>(fill.gridWidth),
                                                          static_cast<int>(fill.gridHeight), PixelFormat::a8);
    if (!mask) {
        return nullptr;
    }
    const std::span<uint8_t> rows = mask->bytes();
    const auto stride = static_cast<size_t>(mask->stride());
    const auto width = static_cast<size_t>(fill.gridWidth);
    const size_t cells = std::min(width * static_cast<size_t>(fill.gridHeight), fill.packedMask.size() * 8);
    for (size_t i = 0; i < cells; ++i) {
        if ((fill.packedMask[i / 8] >> (7 - i % 8)) & 1) {
            rows[(i / width) * stride + i % width] = 255;
        }
    }
    mask->markDirty();
    return std::make_shared<const Layers>(std::move(*mask), fill);
}

Layers::Layers(PixelSurface mask, const Fill& fill)
    : mask_(std::move(mask)), packedMask_(fill.packedMask), gridWidth_(fill.gridWidth),
      gridHeight_(fill.gridHeight) {}

bool Layers::isMaskOf(const Fill& fill) const {
    return fill.gridWidth == gridWidth_ && fill.gridHeight == gridHeight_ && fill.packedMask == packedMask_;
}

const ContourPath* Layers::path() const {
    const std::lock_guard guard(pathLock_);
    if (!checkedPath_) {
        cachedPath_ = contourPath(packedMask_, gridWidth_, gridHeight_);
        checkedPath_ = true;
    }
    return cachedPath_ ? &*cachedPath_ : nullptr;
}

LayerCache::LayerCache(Hash hash) : hash_(std::move(hash)) {}

LayerCache& LayerCache::shared() {
    static LayerCache* cache = new LayerCache(); // never released: painters may run until exit
    return *cache;
}

int64_t LayerCache::stableHash(std::span<const uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return static_cast<int64_t>(std::hash<std::string_view>{}(text));
}

std::string LayerCache::key(const Fill& fill) const {
    const int64_t hash = hash_(fill.packedMask);
    // The magnitude in unsigned arithmetic, so that the most negative hash has one too.
    const uint64_t magnitude = hash < 0 ? 0 - static_cast<uint64_t>(hash) : static_cast<uint64_t>(hash);
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude, 16).ptr;
    return fill.fillID + (hash < 0 ? ":-" : ":") + std::string(digits, end);
}

std::shared_ptr<const Layers> LayerCache::layers(const Fill& fill) {
    const std::string name = key(fill);
    {
        const std::lock_guard guard(lock_);
        const auto found = byKey_.find(name);
        if (found != byKey_.end() && found->second->layers->isMaskOf(fill)) {
            recent_.splice(recent_.begin(), recent_, found->second);
            return found->second->layers;
        }
    }
    std::shared_ptr<const Layers> built = Layers::make(fill);
    if (!built) {
        return nullptr;
    }
    const std::lock_guard guard(lock_);
    if (const auto found = byKey_.find(name); found != byKey_.end()) {
        cost_ -= found->second->cost;
        recent_.erase(found->second);
        byKey_.erase(found);
    }
    const int64_t cost = built->gridWidth() * built->gridHeight();
    recent_.push_front({name, built, cost});
    byKey_[name] = recent_.begin();
    cost_ += cost;
    evict();
    return built;
}

void LayerCache::evict() {
    while (recent_.size() > countLimit || (cost_ > costLimit && recent_.size() > 1)) {
        cost_ -= recent_.back().cost;
        byKey_.erase(recent_.back().key);
        recent_.pop_back();
    }
}

} // namespace orvi::FillRaster
