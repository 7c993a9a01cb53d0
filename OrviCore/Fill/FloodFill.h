#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviCore/Render/RasterAllocator.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The pixel engines of the fill tool. A raster is width × height ARGB values, row-major; a mask is
// one byte per pixel (non-zero = the pixel belongs) with the same indexing. Neighbours are the four
// pixels left, right, above and below; rows never wrap. Every operation gives none for
// inconsistent geometry and when `cancelled` answers true, never a partial mask.
namespace orvi::FloodFill {

using Mask = RasterVector<uint8_t>;
// A room number a pixel, as `rooms` gives them.
using Labels = RasterVector<int32_t>;

inline constexpr int64_t defaultTolerance = 16;

// Whether `colour` equals `reference` or lies within `tolerance` of it in each of the four channels.
bool matches(uint32_t colour, uint32_t reference, int64_t tolerance);

// Whether `pixel` is an anti-aliased blend between `background` and `ink`: at least 4 % of the way
// toward the ink, and not the ink itself.
bool isFringe(uint32_t pixel, uint32_t background, uint32_t ink, int64_t tolerance);

// The colour region at the seed, widened by up to `fringeLayers` rings of anti-aliased pixels.
std::optional<Mask> visibleRegion(std::span<const uint32_t> pixels, int64_t width, int64_t height,
                                  int64_t startX, int64_t startY, uint32_t newColor, int64_t tolerance,
                                  int64_t fringeLayers, const Cancelled& cancelled);

// A span flood confined to the seed's room of the ink (gaps up to about 2 × `gapTolerancePx`
// count as closed); `fringe` pixels always join. `growBackPx` has no effect.
std::optional<Mask> region(std::span<const uint32_t> pixels, const std::optional<Mask>& ink, int64_t width,
                           int64_t height, int64_t startX, int64_t startY, uint32_t newColor,
                           int64_t tolerance, int64_t gapTolerancePx, int64_t growBackPx,
                           const std::optional<Mask>& fringe, const Cancelled& cancelled);

// `region` on rooms already labelled by `rooms` (null: the raster has no ink); reads only the seed's
// room of `pixels`.
std::optional<Mask> regionInRooms(std::span<const uint32_t> pixels, const Labels* roomLabels, int64_t width,
                                  int64_t height, int64_t startX, int64_t startY, uint32_t newColor,
                                  int64_t tolerance, const std::optional<Mask>& fringe,
                                  const Cancelled& cancelled);

// The solid pixels nearer to `region` than to other paper, up to the line centre plus `overlapPx`;
// the empty mask for inconsistent input.
Mask towardLineCentres(std::span<const uint8_t> region, std::span<const uint8_t> solid, int64_t width,
                       int64_t height, int64_t overlapPx);

// The solid pixels that touch `region` through a side.
std::optional<Mask> boundaryStroke(std::span<const uint8_t> region, std::span<const uint8_t> solid,
                                   int64_t width, int64_t height, const Cancelled& cancelled);

// Room labels of the paper: −1 on ink, dense labels from 0 elsewhere; a gap in the ink up to about
// twice `gapTolerancePx` wide separates two rooms. The ink must have width × height entries and
// hold at least one set pixel.
std::optional<Labels> rooms(std::span<const uint8_t> ink, int64_t width, int64_t height,
                            int64_t gapTolerancePx, const Cancelled& cancelled);

} // namespace orvi::FloodFill
