#include "OrviCore/Render/RasterAllocator.h"

#include <sys/mman.h>

#include <cstdlib>

namespace orvi::RasterMemory {

namespace {

constexpr size_t hugePage = size_t{2} << 20;
constexpr size_t page = 4096;

size_t roundedUp(size_t bytes, size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

size_t mappedLength(size_t bytes) {
    return roundedUp(bytes, page);
}

} // namespace

void* allocate(size_t bytes) {
    if (bytes < hugePage) {
        void* block = std::calloc(1, bytes == 0 ? 1 : bytes);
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
    // Map a huge page more than needed, then unmap what lies before the first boundary and after
    // the block.
    const size_t spanned = length + hugePage;
    void* mapped = mmap(nullptr, spanned, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = roundedUp(start, hugePage);
    if (aligned > start) {
        munmap(mapped, aligned - start);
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

void release(void* block, size_t bytes) noexcept {
    if (bytes < hugePage) {
        std::free(block);
        return;
    }
    munmap(block, mappedLength(bytes));
}

} // namespace orvi::RasterMemory
