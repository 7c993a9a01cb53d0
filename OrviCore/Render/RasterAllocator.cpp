#include "OrviCore/Render/RasterAllocator.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace orvi::RasterMemory {

namespace {

constexpr size_t hugePage = size_t{2} << 20;
constexpr size_t page = 4096;
// What the blocks kept for reuse may add up to: a whole fill's rasters, so the next tap finds them.
constexpr size_t keptLimit = size_t{64} << 20;

size_t roundedUp(size_t bytes, size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

size_t mappedLength(size_t bytes) {
    return roundedUp(bytes, page);
}

// Big blocks given back, newest last. A fill and the next one ask for the same sizes, so a kept
// block is taken again whole rather than faulted in anew; past the limit the oldest are unmapped.
class KeptBlocks {
  public:
    void* take(size_t length) {
        const std::lock_guard lock(mutex_);
        const auto found = std::find_if(blocks_.rbegin(), blocks_.rend(),
                                        [length](const Block& block) { return block.length == length; });
        if (found == blocks_.rend()) {
            return nullptr;
        }
        void* start = found->start;
        kept_ -= length;
        blocks_.erase(std::next(found).base());
        return start;
    }

    void keep(void* start, size_t length) {
        std::vector<Block> unmapped;
        {
            const std::lock_guard lock(mutex_);
            blocks_.push_back({start, length});
            kept_ += length;
            while (kept_ > keptLimit) {
                unmapped.push_back(blocks_.front());
                kept_ -= blocks_.front().length;
                blocks_.erase(blocks_.begin());
            }
        }
        for (const Block& block : unmapped) {
            munmap(block.start, block.length);
        }
    }

  private:
    struct Block {
        void* start;
        size_t length;
    };
    std::mutex mutex_;
    std::vector<Block> blocks_;
    size_t kept_ = 0;
};

KeptBlocks& keptBlocks() {
    // Never destroyed: blocks may be given back while the process shuts down.
    static auto* blocks = new KeptBlocks;
    return *blocks;
}

void* mapped(size_t length) {
    // Map a huge page more than needed, then unmap what lies before the first boundary and after
    // the block.
    const size_t spanned = length + hugePage;
    void* region = mmap(nullptr, spanned, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<uintptr_t>(region);
    const uintptr_t aligned = roundedUp(start, hugePage);
    if (aligned > start) {
        munmap(region, aligned - start);
    }
    const uintptr_t end = start + spanned;
    if (end > aligned + length) {
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    }
    auto* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only advice: where huge pages are off the block works as any other.
    madvise(block, length, MADV_HUGEPAGE);
#endif
    return block;
}

} // namespace

void* allocate(size_t bytes) {
    if (bytes < hugePage) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (!block) {
            throw std::bad_alloc();
        }
        return block;
    }
    // Sizes near the top of the address space would wrap when rounded up.
    if (bytes > std::numeric_limits<size_t>::max() - 2 * hugePage) {
        throw std::bad_alloc();
    }
    const size_t length = mappedLength(bytes);
    if (void* kept = keptBlocks().take(length)) {
        return kept;
    }
    return mapped(length);
}

void release(void* block, size_t bytes) noexcept {
    if (bytes < hugePage) {
        std::free(block);
        return;
    }
    keptBlocks().keep(block, mappedLength(bytes));
}

} // namespace orvi::RasterMemory
