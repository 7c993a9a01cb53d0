#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

// Memory for full-size rasters. A fill makes and drops several buffers of a few megabytes each;
// from the general heap every one of them comes back from the kernel in 4 KiB pages, and faulting
// those in costs more than the work done on them. Blocks of a huge page or more are mapped on huge
// page boundaries and offered to the kernel for transparent huge pages instead, and up to 64 MiB of
// them are kept when given back, for the next fill to take again. Smaller blocks come from the heap.
namespace orvi {

namespace RasterMemory {

// At least `bytes` of memory, aligned for any scalar and not cleared; throws std::bad_alloc.
void* allocate(size_t bytes);
// Gives back a block from `allocate`, with the same size.
void release(void* block, size_t bytes) noexcept;

} // namespace RasterMemory

template <typename T> struct RasterAllocator {
    using value_type = T;

    RasterAllocator() = default;
    template <typename U> RasterAllocator(const RasterAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(RasterMemory::allocate(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept { RasterMemory::release(block, count * sizeof(T)); }

    template <typename U> bool operator==(const RasterAllocator<U>&) const noexcept { return true; }
};

// One value a pixel of a raster.
template <typename T> using RasterVector = std::vector<T, RasterAllocator<T>>;

} // namespace orvi
