#include "OrviCore/Render/PixelSurface.h"

#include "OrviCore/Render/RasterAllocator.h"

#include <cstring>
#include <new>
#include <utility>

namespace orvi {

namespace {

cairo_format_t cairoFormat(PixelFormat format) {
    switch (format) {
    case PixelFormat::argb32:
        break;
    case PixelFormat::a8:
        return CAIRO_FORMAT_A8;
    case PixelFormat::rgb24:
        return CAIRO_FORMAT_RGB24;
    }
    return CAIRO_FORMAT_ARGB32;
}

// The pixel memory a surface owns, given back when Cairo lets go of the surface.
struct OwnedPixels {
    void* block;
    size_t bytes;

    static void release(void* owned) {
        const auto* pixels = static_cast<OwnedPixels*>(owned);
        RasterMemory::release(pixels->block, pixels->bytes);
        delete pixels;
    }
};

const cairo_user_data_key_t ownedPixelsKey{};

} // namespace

std::optional<PixelSurface> PixelSurface::make(int width, int height, PixelFormat format) {
    constexpr int maxSide = 32767;
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
        return std::nullopt;
    }
    // Cairo's own surfaces take their pixels from the general heap; raster memory faults in far fewer
    // pages for a full-size surface.
    const cairo_format_t cairoFormatOfSurface = cairoFormat(format);
    const int stride = cairo_format_stride_for_width(cairoFormatOfSurface, width);
    if (stride <= 0) {
        return std::nullopt;
    }
    auto* pixels =
        new (std::nothrow) OwnedPixels{nullptr, static_cast<size_t>(stride) * static_cast<size_t>(height)};
    if (!pixels) {
        return std::nullopt;
    }
    try {
        pixels->block = RasterMemory::allocate(pixels->bytes);
    } catch (const std::bad_alloc&) {
        delete pixels;
        return std::nullopt;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(pixels->block), cairoFormatOfSurface, width, height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &ownedPixelsKey, pixels, OwnedPixels::release) !=
            CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        OwnedPixels::release(pixels);
        return std::nullopt;
    }
    // Raster memory comes uncleared. The clearing paint also tells Cairo the surface is clear, as it
    // takes one it allocated itself, and composites onto it as onto nothing: drawing onto a fresh
    // surface stays exactly as onto one of Cairo's.
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    return PixelSurface(surface);
}

PixelSurface& PixelSurface::operator=(PixelSurface&& other) noexcept {
    if (this != &other) {
        cairo_surface_destroy(surface_);
        surface_ = std::exchange(other.surface_, nullptr);
    }
    return *this;
}

PixelSurface::~PixelSurface() {
    cairo_surface_destroy(surface_);
}

int PixelSurface::width() const {
    return cairo_image_surface_get_width(surface_);
}
int PixelSurface::height() const {
    return cairo_image_surface_get_height(surface_);
}
int PixelSurface::stride() const {
    return cairo_image_surface_get_stride(surface_);
}

PixelFormat PixelSurface::format() const {
    switch (cairo_image_surface_get_format(surface_)) {
    case CAIRO_FORMAT_A8:
        return PixelFormat::a8;
    case CAIRO_FORMAT_RGB24:
        return PixelFormat::rgb24;
    default:
        return PixelFormat::argb32;
    }
}

uint32_t PixelSurface::pixel(int x, int y) const {
    const std::span<const uint8_t> rows = bytes();
    const uint8_t* row = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(stride());
    if (format() == PixelFormat::a8) {
        return static_cast<uint32_t>(row[x]) << 24;
    }
    uint32_t value;
    std::memcpy(&value, row + static_cast<size_t>(x) * 4, 4);
    return format() == PixelFormat::rgb24 ? value | 0xFF000000u : value;
}

std::span<uint8_t> PixelSurface::bytes() {
    cairo_surface_flush(surface_);
    return {cairo_image_surface_get_data(surface_),
            static_cast<size_t>(stride()) * static_cast<size_t>(height())};
}

std::span<const uint8_t> PixelSurface::bytes() const {
    return const_cast<PixelSurface*>(this)->bytes();
}

void PixelSurface::markDirty() {
    cairo_surface_mark_dirty(surface_);
}

bool PixelSurface::writePNG(const std::string& path) const {
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace orvi
