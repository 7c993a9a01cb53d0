#include "OrviCore/Render/StampRaster.h"

#include "OrviCore/Render/PixelOver.h"
#include "OrviCore/Support/ClearBytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>

namespace orvi {

namespace {

using PixelOver::over;
using PixelOver::overAlpha;
using PixelOver::overOpaque;
using PixelOver::overRun;
using PixelOver::premultiplied;

// `outer` after `inner`.
Affine after(const Affine& outer, const Affine& inner) {
    return {outer.xx * inner.xx + outer.xy * inner.yx,
            outer.yx * inner.xx + outer.yy * inner.yx,
            outer.xx * inner.xy + outer.xy * inner.yy,
            outer.yx * inner.xy + outer.yy * inner.yy,
            outer.xx * inner.x0 + outer.xy * inner.y0 + outer.x0,
            outer.yx * inner.x0 + outer.yy * inner.y0 + outer.y0};
}

std::optional<Affine> inverse(const Affine& m) {
    const double determinant = m.xx * m.yy - m.xy * m.yx;
    if (!(std::abs(determinant) > 1e-12) || !std::isfinite(determinant)) {
        return std::nullopt;
    }
    const double xx = m.yy / determinant;
    const double xy = -m.xy / determinant;
    const double yx = -m.yx / determinant;
    const double yy = m.xx / determinant;
    return Affine{xx, yx, xy, yy, -(xx * m.x0 + xy * m.y0), -(yx * m.x0 + yy * m.y0)};
}

// The axis-aligned box, in pixels, that `m` maps the rectangle [x0, x1] × [y0, y1] into.
struct Box {
    double minX = INFINITY;
    double minY = INFINITY;
    double maxX = -INFINITY;
    double maxY = -INFINITY;
    bool meets(double width, double height) const {
        return minX < width && minY < height && maxX > 0 && maxY > 0;
    }
};

Box mappedBox(const Affine& m, double x0, double y0, double x1, double y1) {
    Box box;
    for (const double x : {x0, x1}) {
        for (const double y : {y0, y1}) {
            const double px = m.xx * x + m.xy * y + m.x0;
            const double py = m.yx * x + m.yy * y + m.y0;
            box.minX = std::min(box.minX, px);
            box.maxX = std::max(box.maxX, px);
            box.minY = std::min(box.minY, py);
            box.maxY = std::max(box.maxY, py);
        }
    }
    return box;
}

// The map's larger stretch.
double largestStretch(const Affine& m) {
    const double squares = m.xx * m.xx + m.xy * m.xy + m.yx * m.yx + m.yy * m.yy;
    const double determinant = m.xx * m.yy - m.xy * m.yx;
    return std::sqrt((squares + std::sqrt(std::max(squares * squares - 4 * determinant * determinant, 0.0))) /
                     2);
}

// Clamps by min and max rather than std::clamp's branches, which mispredict along a rim.
double unit(double value) {
    return std::min(std::max(value, 0.0), 1.0);
}

uint32_t coverageByte(double coverage) {
    return static_cast<uint32_t>(unit(coverage) * 255 + 0.5);
}

// Whole pixel columns [first, last).
struct Span {
    int first;
    int last;
    bool empty() const { return last <= first; }
    Span meet(Span other) const { return {std::max(first, other.first), std::min(last, other.last)}; }
    Span grown(int by) const { return empty() ? *this : Span{first - by, last + by}; }
};

// The columns whose x lies strictly between two bounds.
Span between(double low, double high) {
    constexpr double far = 1 << 30;
    low = std::min(std::max(low, -far), far);
    high = std::min(std::max(high, -far), far);
    // floor and ceil by truncation: exact at these magnitudes, and without the library's branches.
    const int lowInteger = static_cast<int>(low);
    const int highInteger = static_cast<int>(high);
    return {lowInteger - (low < lowInteger) + 1, highInteger + (high > highInteger)};
}

// A quantity that changes linearly along a row of pixels.
struct Line {
    double step;
    double start;
    double at(int x) const { return step * x + start; }
    // Where |step·x + start| < limit.
    Span within(double limit) const {
        if (step == 0) {
            return std::abs(start) < limit ? Span{INT32_MIN / 2, INT32_MAX / 2} : Span{0, 0};
        }
        const double a = (-limit - start) / step;
        const double b = (limit - start) / step;
        return between(std::min(a, b), std::max(a, b));
    }
};

// u² + v² along a row, as a·x² + 2b·x + c.
struct RowQuadratic {
    double a;
    double b;
    double c;
    double inverseA;

    RowQuadratic(const Line& u, const Line& v, double inverseA)
        : a(u.step * u.step + v.step * v.step), b(u.step * u.start + v.step * v.start),
          c(u.start * u.start + v.start * v.start), inverseA(inverseA) {}

    // Where u² + v² < limit². The ends need not be exact: a coverage moves by 1/500 of a pixel
    // before its byte changes, far more than these roots are ever off, so an end lands in pixels
    // that are clear, or fully covered, either way.
    Span within(double limit) const {
        const double discriminant = b * b - a * (c - limit * limit);
        if (limit <= 0 || !(a > 0) || !(discriminant > 0)) {
            return {0, 0};
        }
        const double root = std::sqrt(discriminant);
        return between((-b - root) * inverseA, (-b + root) * inverseA);
    }
};

// The columns a row's paint reaches and those it covers fully.
struct RowSpans {
    Span reached;
    Span full;
};

// `pixel` repeated over a word.
template <class Pixel> uint64_t repeated(Pixel pixel) {
    return pixel * (~uint64_t{0} / std::numeric_limits<Pixel>::max());
}

// The bytes of a word loaded from memory with the first one lowest, as on little-endian machines.
uint64_t firstLowest(uint64_t word) {
    return std::endian::native == std::endian::little ? word : std::byteswap(word);
}

// How many of the `most` pixels of a row from `from` on equal `pixel`, judged sixteen bytes at a time
// wherever the row's `readable` columns hold them: a soft stamp's rims are a few pixels long, and a loop
// that stops at the first other pixel mispredicts its end nearly every row. (A hard shape's long ends
// are trimmed by `withoutEnds` below, whose plain loop over whole words costs less there.) Inlined by
// force, as its twin below: a call each end of every row costs more than the count.
template <class Pixel>
[[gnu::always_inline]] inline int alikeFrom(const Pixel* row, int from, int most, Span readable,
                                            Pixel pixel) {
    constexpr int run = 16 / sizeof(Pixel);
    constexpr int bits = 8 * sizeof(Pixel);
    const uint64_t word = repeated(pixel);
    int count = 0;
    while (count < most && from + count + run <= readable.last) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(row + from + count);
        const uint64_t near = firstLowest(eightBytesAt(bytes) ^ word);
        const uint64_t far = firstLowest(eightBytesAt(bytes + 8) ^ word);
        const int alike = std::countr_zero(near) / bits + (near == 0 ? std::countr_zero(far) / bits : 0);
        count += alike;
        if (alike < run) {
            return std::min(count, most);
        }
    }
    while (count < most && row[from + count] == pixel) {
        ++count;
    }
    return std::min(count, most);
}

// The same for the pixels before column `end`, back to the first.
template <class Pixel>
[[gnu::always_inline]] inline int alikeBefore(const Pixel* row, int end, int most, Span readable,
                                              Pixel pixel) {
    constexpr int run = 16 / sizeof(Pixel);
    constexpr int bits = 8 * sizeof(Pixel);
    const uint64_t word = repeated(pixel);
    int count = 0;
    while (count < most && end - count - run >= readable.first) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(row + end - count - run);
        const uint64_t near = firstLowest(eightBytesAt(bytes + 8) ^ word);
        const uint64_t far = firstLowest(eightBytesAt(bytes) ^ word);
        const int alike = std::countl_zero(near) / bits + (near == 0 ? std::countl_zero(far) / bits : 0);
        count += alike;
        if (alike < run) {
            return std::min(count, most);
        }
    }
    while (count < most && row[end - count - 1] == pixel) {
        ++count;
    }
    return std::min(count, most);
}

// `span` of a row less the pixels equal to `pixel` at either end. Under a thick stroke those ends are
// long, so they are judged sixteen bytes at a time.
template <class Pixel> Span withoutEnds(const Pixel* row, Span span, Pixel pixel) {
    constexpr int run = 16 / sizeof(Pixel);
    const uint64_t word = repeated(pixel);
    const auto allAlike = [&](int from) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(row + from);
        return ((eightBytesAt(bytes) ^ word) | (eightBytesAt(bytes + 8) ^ word)) == 0;
    };
    while (span.last - span.first >= run && allAlike(span.first)) {
        span.first += run;
    }
    while (!span.empty() && row[span.first] == pixel) {
        ++span.first;
    }
    while (span.last - span.first >= run && allAlike(span.last - run)) {
        span.last -= run;
    }
    while (!span.empty() && row[span.last - 1] == pixel) {
        --span.last;
    }
    return span;
}

// `pixel` over the columns of `span`, sixteen bytes a store, the last store overlapping those before: a
// stamp's rows are short, and their last few pixels would cost a loop of their own.
template <class Pixel> void fill(Pixel* row, Span span, Pixel pixel) {
    const std::array<uint64_t, 2> words{repeated(pixel), repeated(pixel)};
    auto* bytes = reinterpret_cast<uint8_t*>(row + span.first);
    const int length = (span.last - span.first) * int(sizeof(Pixel));
    if (length >= 16) {
        for (int at = 0; at < length - 16; at += 16) {
            std::memcpy(bytes + at, words.data(), sizeof words);
        }
        std::memcpy(bytes + length - 16, words.data(), sizeof words);
    } else if (length >= 8) {
        std::memcpy(bytes, words.data(), 8);
        std::memcpy(bytes + length - 8, words.data(), 8);
    } else {
        for (int x = span.first; x < span.last; ++x) {
            row[x] = pixel;
        }
    }
}

// How a soft tip's coverage falls: solid out to `middle − width/2` and fading linearly to nothing at
// `middle + width/2`.
struct SoftRamp {
    double middle;
    double width;

    double inner() const { return std::max(middle - width / 2, 0.0); }
    double outer() const { return middle + width / 2; }
    // At the pixel whose centre maps to (u, v), 0...1.
    double at(double u, double v) const { return unit(0.5 - (std::sqrt(u * u + v * v) - middle) / width); }
};

// A hard disc's edge, anti-aliased from the distance to the rim over a pixel's reach in the square:
// on a circle the distance in the square over that reach; on an ellipse that distance over the rim's
// slope there (through `n`, the inverse map).
template <bool Circle> struct EdgeRamp {
    const Affine& n;
    double reach;
    double reachPixels; // 1 / reach

    double inner() const { return std::max(1 - reach / 2, 0.0); }
    double outer() const { return 1 + reach / 2; }
    double at(double u, double v) const {
        const double radius = std::sqrt(u * u + v * v);
        if constexpr (Circle) {
            return unit(0.5 - (radius - 1) * reachPixels);
        } else {
            const double slopeX = u * n.xx + v * n.yx;
            const double slopeY = u * n.xy + v * n.yy;
            const double slope = std::sqrt(slopeX * slopeX + slopeY * slopeY);
            return slope > 0 ? unit(0.5 - (radius - 1) * radius / slope) : 1.0;
        }
    }
};

// A round stamp: the unit disc through `toPixel`, its coverage falling by `Ramp` from `ramp.inner()` to
// nothing at `ramp.outer()`, worked out at pixel centres through `n`, the inverse map.
template <class Ramp> struct Disc {
    const Affine& toPixel;
    const Affine& n;
    Ramp ramp;

    // The coverage byte of the pixel whose centre maps to (u, v).
    int32_t coverage(double u, double v) const { return static_cast<int32_t>(ramp.at(u, v) * 255 + 0.5); }

    // Lays `source`, `Opaque` or not, over `rows` of `Pixel` through the disc, in `columns` of rows
    // [top, bottom); `Wide` where the caller is built for AVX2.
    template <class Pixel, bool Opaque, bool Wide = false>
    void press(uint8_t* rows, size_t stride, Span columns, int top, int bottom, uint32_t source) const;

    // The same for translucent colour, which works out the coverage of every pixel it reaches. On AVX2
    // the coverages go four columns a step where SSE2 works two, and the paint eight pixels where SSE2
    // lays four: each lane rounds every operation as a lone double or word does (the core never fuses
    // a multiply and an add), so the pixels are the same on either. (Opaque paint and masks leave most
    // rim pixels alone and are not the faster for it.)
    void pressTranslucent(uint8_t* rows, size_t stride, Span columns, int top, int bottom,
                          uint32_t source) const {
#if defined(__x86_64__)
        static const bool wide = __builtin_cpu_supports("avx2");
        if (wide) {
            pressTranslucentWide(rows, stride, columns, top, bottom, source);
            return;
        }
#endif
        pressTranslucentNarrow(rows, stride, columns, top, bottom, source);
    }
    [[gnu::flatten]] void pressTranslucentNarrow(uint8_t* rows, size_t stride, Span columns, int top,
                                                 int bottom, uint32_t source) const {
        press<uint32_t, false>(rows, stride, columns, top, bottom, source);
    }
#if defined(__x86_64__)
    [[gnu::target("avx2"), gnu::flatten]] void pressTranslucentWide(uint8_t* rows, size_t stride,
                                                                    Span columns, int top, int bottom,
                                                                    uint32_t source) const {
        press<uint32_t, false, true>(rows, stride, columns, top, bottom, source);
    }
#endif

    // The coverage bytes of columns [from, to) of a row whose centres map along `u` and `v`, into `covered`
    // from its first, and on past `to` to a whole number of fours: a vector loop then ends with no scalar
    // steps, which cost as much as the vector ones on a rim a few pixels long.
    void coverages(const Line& u, const Line& v, int from, int to, uint32_t* __restrict covered) const {
        for (int x = from, last = from + ((to - from + 3) & ~3); x < last; ++x) {
            covered[x - from] = static_cast<uint32_t>(coverage(u.at(x), v.at(x)));
        }
    }
};

template <class Ramp>
template <class Pixel, bool Opaque, bool Wide>
void Disc<Ramp>::press(uint8_t* rows, size_t stride, Span columns, int top, int bottom,
                       uint32_t source) const {
    constexpr bool alphaOnly = sizeof(Pixel) == 1;
    // The pixel "over" leaves as it is, if any: an opaque byte of a mask, and opaque paint itself. The
    // rims' ends that hold it are left alone.
    const std::optional<Pixel> unchanged = alphaOnly ? std::optional<Pixel>(255)
                                           : Opaque  ? std::optional<Pixel>(static_cast<Pixel>(source))
                                                     : std::nullopt;
    const auto lay = [&](Pixel& pixel, uint32_t covered) {
        if constexpr (Opaque) {
            overOpaque(pixel, static_cast<Pixel>(source), covered);
        } else if constexpr (alphaOnly) {
            overAlpha(pixel, source >> 24, covered);
        } else {
            over(pixel, source, covered);
        }
    };
    // From the disc's centre, a pixel dx across and dy down lies within radius L of the square where
    // a·dx² + 2k·dy·dx + m·dy² < L²: on row dy, dx within −k·dy/a ± √(L²/a − (det/a)²·dy²). Centred
    // on the disc the terms stay small, and the ends need not be exact (see RowQuadratic::within).
    const double a = n.xx * n.xx + n.yx * n.yx;
    const double k = n.xx * n.xy + n.yx * n.yy;
    const double determinant = n.xx * n.yy - n.xy * n.yx;
    const double outer = ramp.outer();
    const double inner = ramp.inner();
    const double outerReach = outer * outer / a;
    const double innerReach = inner * inner / a;
    const double narrowing = determinant * determinant / (a * a);
    const double lean = -k / a;
    // Columns are pixel indices: their centres lie half a pixel to the right.
    const double across = toPixel.x0 - 0.5;
    // The ends clamped to the box, whose columns are small and positive, are floored by truncation.
    const double low = columns.first - 1;
    const double high = columns.last - 1;
    const auto between = [&](double middleX, double halfSquared) {
        const double half = std::sqrt(std::max(halfSquared, 0.0));
        const double from = std::min(high, std::max(low, middleX - half));
        const double to = std::min(high, std::max(low, middleX + half));
        return Span{static_cast<int>(from + 1), static_cast<int>(to + 1)};
    };
    // The spans of a batch of rows come first, as for every other shape: each row's are a chain of
    // dependent steps through two square roots, while those of different rows can be worked out side by
    // side. The full columns lie within the reached ones, and are as wide only where both are empty.
    std::array<RowSpans, 32> batch;
    for (int first = top; first < bottom; first += int(batch.size())) {
        const int last = std::min(bottom, first + int(batch.size()));
        for (int y = first; y < last; ++y) {
            const double dy = y + 0.5 - toPixel.y0;
            const double middleX = across + lean * dy;
            const double narrowed = narrowing * dy * dy;
            batch[size_t(y - first)] = {between(middleX, outerReach - narrowed),
                                        between(middleX, innerReach - narrowed)};
        }
        for (int y = first; y < last; ++y) {
            const auto [reached, full] = batch[size_t(y - first)];
            if (reached.empty()) {
                continue;
            }
            const double py = y + 0.5;
            auto* row = reinterpret_cast<Pixel*>(rows + static_cast<size_t>(y) * stride);
            Span leftRim{reached.first, full.first};
            Span rightRim{full.last, reached.last};
            if (unchanged) {
                leftRim.first +=
                    alikeFrom(row, leftRim.first, leftRim.last - leftRim.first, columns, *unchanged);
                rightRim.last -=
                    alikeBefore(row, rightRim.last, rightRim.last - rightRim.first, columns, *unchanged);
            }
            // u and v from pixel centre to centre, as every other shape has them.
            const Line u{n.xx, n.xx * 0.5 + n.xy * py + n.x0};
            const Line v{n.yx, n.yx * 0.5 + n.yy * py + n.y0};
            const auto rim = [&](Span span) {
                for (int x = span.first; x < span.last; ++x) {
                    lay(row[x], static_cast<uint32_t>(coverage(u.at(x), v.at(x))));
                }
            };
            if constexpr (!Opaque && !alphaOnly) {
                // Translucent colour changes every pixel it reaches: the row's coverages are gathered
                // first, in loops without branches, and laid in one run four pixels at a time.
                // Room for the bytes past a rim's end; those past the left one are overwritten by the
                // middle's.
                constexpr int gathered = 64;
                std::array<uint32_t, gathered + 3> covered;
                for (int start = reached.first; start < reached.last; start += gathered) {
                    const int end = std::min(reached.last, start + gathered);
                    const int fullFirst = std::clamp(full.first, start, end);
                    const int fullLast = std::clamp(full.last, fullFirst, end);
                    const auto gather = [&](int from, int to) {
                        coverages(u, v, from, to, covered.data() + (from - start));
                    };
                    gather(start, fullFirst);
                    std::fill(covered.begin() + (fullFirst - start), covered.begin() + (fullLast - start),
                              255u);
                    gather(fullLast, end);
#if defined(__x86_64__)
                    if constexpr (Wide) {
                        PixelOver::overRunWide(row + start, covered.data(), size_t(end - start), source);
                        continue;
                    }
#endif
                    overRun(row + start, covered.data(), size_t(end - start), source);
                }
                continue;
            }
            rim(leftRim);
            if constexpr (Opaque) {
                // Opaque paint at full coverage leaves the source itself, the pixel "over" leaves alone.
                fill(row, full, *unchanged);
            } else {
                for (int x = full.first; x < full.last; ++x) {
                    lay(row[x], 255);
                }
            }
            rim(rightRim);
        }
    }
}

// The sub-pixel offsets at which stamps too small for an edge ramp are sampled.
constexpr std::array<double, 4> subsamples{0.125, 0.375, 0.625, 0.875};

} // namespace

std::optional<StampRaster> StampRaster::of(DrawingContext& context) {
    cairo_t* cr = context.cairo();
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
        return std::nullopt;
    }
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_A8) {
        return std::nullopt;
    }
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    return StampRaster(cr, target,
                       {m.xx * scaleX, m.yx * scaleY, m.xy * scaleX, m.yy * scaleY, m.x0 * scaleX + offsetX,
                        m.y0 * scaleY + offsetY});
}

StampRaster::StampRaster(cairo_t* cr, cairo_surface_t* surface, const Affine& toPixels)
    : cr_(cr), surface_(surface), toPixels_(toPixels), stretch_(largestStretch(toPixels)),
      width_(cairo_image_surface_get_width(surface)), height_(cairo_image_surface_get_height(surface)) {}

bool StampRaster::intoMask() const {
    return cairo_image_surface_get_format(surface_) == CAIRO_FORMAT_A8;
}

bool StampRaster::misses(double x, double y, double radius) const {
    const double px = toPixels_.xx * x + toPixels_.xy * y + toPixels_.x0;
    const double py = toPixels_.yx * x + toPixels_.yy * y + toPixels_.y0;
    const double reach = radius * stretch_ + 1;
    return px + reach < 0 || py + reach < 0 || px - reach > width_ || py - reach > height_;
}

std::optional<StampRaster::Scratch> StampRaster::scratchUnder(const Rect& bounds,
                                                              std::optional<PixelFormat> format) const {
    const Box box = mappedBox(toPixels_, bounds.x, bounds.y, bounds.maxX(), bounds.maxY());
    const double width = cairo_image_surface_get_width(surface_);
    const double height = cairo_image_surface_get_height(surface_);
    if (!box.meets(width, height)) {
        return std::nullopt;
    }
    const int left = static_cast<int>(std::floor(std::max(box.minX, 0.0)));
    const int top = static_cast<int>(std::floor(std::max(box.minY, 0.0)));
    const int right = static_cast<int>(std::ceil(std::min(box.maxX, width)));
    const int bottom = static_cast<int>(std::ceil(std::min(box.maxY, height)));
    std::optional<PixelSurface> pixels = PixelSurface::make(
        right - left, bottom - top, format.value_or(intoMask() ? PixelFormat::a8 : PixelFormat::argb32));
    if (!pixels) {
        return std::nullopt;
    }
    auto context = std::make_unique<DrawingContext>(*pixels);
    const cairo_matrix_t matrix{toPixels_.xx, toPixels_.yx,        toPixels_.xy,
                                toPixels_.yy, toPixels_.x0 - left, toPixels_.y0 - top};
    cairo_set_matrix(context->cairo(), &matrix);
    return Scratch{std::move(*pixels), std::move(context), left, top};
}

void StampRaster::composite(const Scratch& scratch, cairo_operator_t op, double alpha) const {
    double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_get_device_offset(surface_, &offsetX, &offsetY);
    cairo_surface_get_device_scale(surface_, &scaleX, &scaleY);
    cairo_surface_flush(scratch.pixels.cairo());
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_scale(cr_, 1 / scaleX, 1 / scaleY);
    cairo_set_source_surface(cr_, scratch.pixels.cairo(), scratch.x - offsetX, scratch.y - offsetY);
    cairo_set_operator(cr_, op);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

// Whether the paint of an alpha-only `scratch` lies where neither the context's clip nor user-space
// `clip` cuts it: both clips cover those pixels fully, and neither scales the paint.
bool StampRaster::clipsNothingOf(const Scratch& scratch, const Rect& clip) const {
    if (!intoMask() || toPixels_.xy != 0 || toPixels_.yx != 0) {
        return false;
    }
    // The whole pixels a user-space rectangle covers, [left, right) × [top, bottom).
    struct Covered {
        double left;
        double top;
        double right;
        double bottom;
    };
    const auto covered = [&](double x, double y, double width, double height) {
        const Box box = mappedBox(toPixels_, x, y, x + width, y + height);
        return Covered{std::ceil(box.minX), std::ceil(box.minY), std::floor(box.maxX), std::floor(box.maxY)};
    };
    // The context's clip, if any, must be one rectangle holding the whole scratch.
    cairo_rectangle_list_t* rectangles = cairo_copy_clip_rectangle_list(cr_);
    const bool holds = rectangles->status == CAIRO_STATUS_SUCCESS && rectangles->num_rectangles == 1 && [&] {
        const cairo_rectangle_t& r = rectangles->rectangles[0];
        const Covered inside = covered(r.x, r.y, r.width, r.height);
        return inside.left <= scratch.x && inside.top <= scratch.y &&
               inside.right >= scratch.x + scratch.pixels.width() &&
               inside.bottom >= scratch.y + scratch.pixels.height();
    }();
    cairo_rectangle_list_destroy(rectangles);
    if (!holds) {
        return false;
    }
    // Every painted pixel within the pixels `clip` covers fully.
    const Covered inside = covered(clip.x, clip.y, clip.width, clip.height);
    const int width = scratch.pixels.width();
    const int height = scratch.pixels.height();
    const auto from = static_cast<int>(std::clamp(inside.left - scratch.x, 0.0, double(width)));
    const auto to = static_cast<int>(std::clamp(inside.right - scratch.x, double(from), double(width)));
    const auto first = static_cast<int>(std::clamp(inside.top - scratch.y, 0.0, double(height)));
    const auto last = static_cast<int>(std::clamp(inside.bottom - scratch.y, double(first), double(height)));
    const std::span<const uint8_t> bytes = scratch.pixels.bytes();
    const auto stride = static_cast<size_t>(scratch.pixels.stride());
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = bytes.data() + static_cast<size_t>(y) * stride;
        const bool cut = y < first || y >= last
                             ? !allClear({row, row + width})
                             : !allClear({row, row + from}) || !allClear({row + to, row + width});
        if (cut) {
            return false;
        }
    }
    return true;
}

void StampRaster::composite(const Scratch& scratch, const Rect& clip) const {
    cairo_surface_flush(scratch.pixels.cairo());
    if (!clipsNothingOf(scratch, clip)) {
        cairo_save(cr_);
        cairo_rectangle(cr_, clip.x, clip.y, clip.width, clip.height);
        cairo_clip(cr_);
        composite(scratch);
        cairo_restore(cr_);
        return;
    }
    cairo_surface_flush(surface_);
    uint8_t* rows = cairo_image_surface_get_data(surface_);
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface_));
    const std::span<const uint8_t> bytes = scratch.pixels.bytes();
    const auto scratchStride = static_cast<size_t>(scratch.pixels.stride());
    const int width = scratch.pixels.width();
    const int height = scratch.pixels.height();
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = bytes.data() + static_cast<size_t>(y) * scratchStride;
        uint8_t* row = rows + static_cast<size_t>(scratch.y + y) * stride + scratch.x;
        // A stroke's layer is mostly clear, and opaque where it is not: eight bytes at a time are
        // skipped when clear and copied when opaque ("over" leaves a byte as it is under nothing and
        // gives 255 under 255), and only the rest are laid one by one.
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            const uint64_t eight = eightBytesAt(from + x);
            if (eight == ~uint64_t{0}) {
                std::memcpy(row + x, &eight, sizeof eight);
            } else if (eight != 0) {
                for (int i = x; i < x + 8; ++i) {
                    overAlpha(row[i], from[i]);
                }
            }
        }
        for (; x < width; ++x) {
            overAlpha(row[x], from[x]);
        }
    }
    cairo_surface_mark_dirty(surface_);
}

void StampRaster::press(const Affine& toUser, Shape shape, double hardness, const RGBA& colour) {
    const uint32_t source = premultiplied(colour);
    if (source == 0) {
        return;
    }
    const Affine toPixel = after(toPixels_, toUser);
    // Most stamps of a stroke painted in bands miss the band: they are let go before the inverse.
    const Box box = mappedBox(toPixel, -1, -1, 1, 1);
    if (!box.meets(width_, height_)) {
        return;
    }
    const std::optional<Affine> fromPixel = inverse(toPixel);
    if (!fromPixel) {
        return;
    }
    // Every pixel whose centre lies within half a pixel of the square.
    const auto column = [](double x, int limit) {
        return static_cast<int>(std::clamp(x, 0.0, double(limit)));
    };
    const int left = column(std::floor(box.minX) - 1, width_);
    const int top = column(std::floor(box.minY) - 1, height_);
    const int right = column(std::ceil(box.maxX) + 1, width_);
    const int bottom = column(std::ceil(box.maxY) + 1, height_);

    const Affine& n = *fromPixel;
    // How far one pixel reaches in the unit square at most: below 1.5 pixels across its narrow
    // side a shape is sampled on a grid instead of given an edge ramp.
    const double reach = largestStretch(n);
    const bool soft = hardness < 1;
    const bool small = !soft && reach > 1 / 1.5;
    const bool square = shape == Shape::square && !soft;

    cairo_surface_flush(surface_);
    uint8_t* rows = cairo_image_surface_get_data(surface_);
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface_));
    const bool opaque = source >> 24 == 255;
    // Soft tips and hard discs with an edge ramp are laid as round stamps, a row at a time.
    const auto pressRound = [&](const auto& ramp) {
        const Disc disc{toPixel, n, ramp};
        const Span columns{left, right};
        const auto pressAll = [&](auto pixel, auto opaquePaint) {
            if constexpr (std::is_same_v<decltype(pixel), uint32_t> && !opaquePaint) {
                disc.pressTranslucent(rows, stride, columns, top, bottom, source);
            } else {
                disc.template press<decltype(pixel), opaquePaint>(rows, stride, columns, top, bottom, source);
            }
        };
        const auto pressAs = [&](auto pixel) {
            if (opaque) {
                pressAll(pixel, std::true_type{});
            } else {
                pressAll(pixel, std::false_type{});
            }
        };
        if (intoMask()) {
            pressAs(uint8_t{});
        } else {
            pressAs(uint32_t{});
        }
        cairo_surface_mark_dirty(surface_);
    };
    if (soft) {
        // The soft tip's alpha falls linearly from its hardness out to the rim; seen through a pixel the
        // fall widens by the pixel's reach.
        pressRound(SoftRamp{(1 + hardness) / 2, std::hypot(1 - hardness, reach)});
        return;
    }
    if (!small && !square) {
        // The distance to the rim in the square over the pixel's reach is the distance in pixels on a
        // circle, where every direction stretches alike.
        const double nearest = std::abs(n.xx * n.yy - n.xy * n.yx) / reach;
        if (reach - nearest <= 1e-9 * reach) {
            pressRound(EdgeRamp<true>{n, reach, 1 / reach});
        } else {
            pressRound(EdgeRamp<false>{n, reach, 1 / reach});
        }
        return;
    }
    // The rest are squares and the shapes too small for an edge ramp, sampled on a grid.
    // Worked out only for the shapes that use them: a stamp has few pixels.
    const double uReach = square ? std::sqrt(n.xx * n.xx + n.xy * n.xy) : 1;
    const double vReach = square ? std::sqrt(n.yx * n.yx + n.yy * n.yy) : 1;
    // Pixels beyond these never get paint; those within the inner ones are fully covered.
    const double uOuter = small ? 1 + reach : 1 + uReach / 2;
    const double vOuter = small ? 1 + reach : 1 + vReach / 2;
    const double uInner = small ? 0 : 1 - uReach / 2;
    const double vInner = small ? 0 : 1 - vReach / 2;

    const auto inside = [&](double u, double v) {
        return shape == Shape::square ? std::abs(u) <= 1 && std::abs(v) <= 1 : u * u + v * v <= 1;
    };
    // A grid of samples over the pixel centred on (x, y).
    const auto sampled = [&](double x, double y) {
        int hits = 0;
        for (const double sy : subsamples) {
            for (const double sx : subsamples) {
                const double px = x - 0.5 + sx;
                const double py = y - 0.5 + sy;
                hits += inside(n.xx * px + n.xy * py + n.x0, n.yx * px + n.yy * py + n.y0);
            }
        }
        return hits / 16.0;
    };
    const double uPixels = 1 / uReach;
    const double vPixels = 1 / vReach;
    const auto squareRamp = [&](double u, double v) {
        const double across = unit(0.5 - (std::abs(u) - 1) * uPixels);
        const double down = unit(0.5 - (std::abs(v) - 1) * vPixels);
        return across * down;
    };
    // A row's line in the square: along it u and v change linearly from pixel centre to centre.
    struct RowLines {
        Line u;
        Line v;
    };
    const auto linesOf = [&](double py) {
        return RowLines{{n.xx, n.xx * 0.5 + n.xy * py + n.x0}, {n.yx, n.yx * 0.5 + n.yy * py + n.y0}};
    };
    // The same on every row.
    const double inverseA = 1 / (n.xx * n.xx + n.yx * n.yx);
    const auto spansOf = [&](auto squareSpans, int y) {
        const auto [u, v] = linesOf(y + 0.5);
        Span reached;
        Span full;
        if constexpr (squareSpans) {
            // The squares' and the sampled shapes' spans get a pixel to spare.
            reached = u.within(uOuter).meet(v.within(vOuter)).grown(1);
            full = u.within(uInner).meet(v.within(vInner));
        } else {
            // A small disc's samples reach a pixel out from the rim; none is sure to cover it fully.
            const RowQuadratic radius(u, v, inverseA);
            reached = radius.within(1 + reach).grown(1);
            full = radius.within(0);
        }
        reached = reached.meet({left, right});
        full = full.meet(reached);
        if (full.empty()) {
            full = {reached.last, reached.last};
        }
        return RowSpans{reached, full};
    };
    // Some pixels come out of "over" as they went in, whatever the coverage: an opaque byte of a mask,
    // and in colour a pixel that already holds the source when the source is opaque (its two rounded
    // products add up to it exactly). Stamps of a stroke lie thickly on each other, so the ends of a
    // row often hold such pixels; they are left alone, their coverage never worked out.
    const auto paintRows = [&](auto alphaOnly, auto squareSpans, auto&& coverage) {
        using Pixel = std::conditional_t<alphaOnly, uint8_t, uint32_t>;
        // The pixel that "over" leaves as it is, if there is one.
        const std::optional<Pixel> unchanged = alphaOnly ? std::optional<Pixel>(255)
                                               : opaque  ? std::optional<Pixel>(static_cast<Pixel>(source))
                                                         : std::nullopt;
        const auto lay = [&](Pixel& pixel, uint32_t covered) {
            if constexpr (alphaOnly) {
                overAlpha(pixel, source >> 24, covered);
            } else {
                over(pixel, source, covered);
            }
        };
        // The spans of a batch of rows come first: each row's are a long chain of dependent steps,
        // while those of different rows can be worked out side by side.
        std::array<RowSpans, 32> batch;
        for (int first = top; first < bottom; first += int(batch.size())) {
            const int last = std::min(bottom, first + int(batch.size()));
            for (int y = first; y < last; ++y) {
                batch[size_t(y - first)] = spansOf(squareSpans, y);
            }
            for (int y = first; y < last; ++y) {
                auto [reached, full] = batch[size_t(y - first)];
                auto* row = reinterpret_cast<Pixel*>(rows + static_cast<size_t>(y) * stride);
                if (unchanged) {
                    reached = withoutEnds(row, reached, *unchanged);
                }
                const double py = y + 0.5;
                const auto [u, v] = linesOf(py);
                if constexpr (!alphaOnly) {
                    if (!opaque) {
                        // Translucent colour changes every pixel it reaches: one run for the whole row,
                        // four pixels at a time, each coverage worked out as the run comes to it.
                        PixelOver::overRunOf(row, reached.first, reached.last, source, [&](int x) {
                            return x >= full.first && x < full.last
                                       ? 255u
                                       : coverageByte(coverage(x + 0.5, py, u.at(x), v.at(x)));
                        });
                        continue;
                    }
                }
                // The rims' coverage is gathered first, in loops without branches so the square roots of
                // neighbouring pixels overlap.
                std::array<uint32_t, 64> covered;
                for (int start = reached.first; start < reached.last; start += int(covered.size())) {
                    const int end = std::min(reached.last, start + int(covered.size()));
                    const int fullFirst = std::clamp(full.first, start, end);
                    const int fullLast = std::clamp(full.last, fullFirst, end);
                    const auto rim = [&](int from, int to) {
                        for (int x = from; x < to; ++x) {
                            covered[size_t(x - start)] =
                                coverageByte(coverage(x + 0.5, py, u.at(x), v.at(x)));
                        }
                    };
                    const auto layDown = [&](int from, int to) {
                        for (int x = from; x < to; ++x) {
                            lay(row[x], covered[size_t(x - start)]);
                        }
                    };
                    rim(start, fullFirst);
                    rim(fullLast, end);
                    if (opaque) {
                        // Opaque paint at full coverage leaves the source itself.
                        layDown(start, fullFirst);
                        std::fill(row + fullFirst, row + fullLast,
                                  static_cast<Pixel>(alphaOnly ? 255 : source));
                        layDown(fullLast, end);
                    } else {
                        // A translucent mask's bytes (translucent colour went above).
                        std::fill(covered.begin() + (fullFirst - start), covered.begin() + (fullLast - start),
                                  255u);
                        layDown(start, end);
                    }
                }
            }
        }
    };
    // Each kind of coverage and target gets a loop of its own, so the per-pixel work has no branches on
    // them.
    const auto paintAll = [&](auto alphaOnly) {
        const std::false_type round;
        const std::true_type straight;
        const auto samples = [&](double x, double y, double, double) { return sampled(x, y); };
        if (small && square) {
            paintRows(alphaOnly, straight, samples);
        } else if (small) {
            paintRows(alphaOnly, round, samples);
        } else {
            paintRows(alphaOnly, straight,
                      [&](double, double, double u, double v) { return squareRamp(u, v); });
        }
    };
    if (intoMask()) {
        paintAll(std::true_type{});
    } else {
        paintAll(std::false_type{});
    }
    cairo_surface_mark_dirty(surface_);
}

} // namespace orvi
