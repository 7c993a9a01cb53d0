#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace orvi {

enum class PixelFormat {
    argb32, // premultiplied colour, one native-endian 0xAARRGGBB word a pixel
    a8,     // a grey mask: 255 paints, 0 does not
    rgb24,  // opaque colour without an alpha channel, one 0x..RRGGBB word a pixel, top byte unused
};

// Pixels in memory, rows top-down, that a DrawingContext draws into and draws from.
class PixelSurface {
  public:
    // None for sizes outside 1...32767 or when the memory cannot be had.
    static std::optional<PixelSurface> make(int width, int height, PixelFormat format = PixelFormat::argb32);

    PixelSurface(PixelSurface&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}
    PixelSurface& operator=(PixelSurface&& other) noexcept;
    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;
    ~PixelSurface();

    int width() const;
    int height() const;
    int stride() const; // bytes a row
    PixelFormat format() const;

    // Premultiplied ARGB of a colour surface (alpha 255 without an alpha channel); for a mask, the
    // grey value in the alpha byte.
    uint32_t pixel(int x, int y) const;
    // The raw rows, after pending drawing has been flushed; call markDirty after writing them.
    std::span<uint8_t> bytes();
    std::span<const uint8_t> bytes() const;
    void markDirty();

    bool writePNG(const std::string& path) const;

    cairo_surface_t* cairo() const { return surface_; }

  private:
    explicit PixelSurface(cairo_surface_t* surface) : surface_(surface) {}
    cairo_surface_t* surface_;
};

} // namespace orvi
