#pragma once

#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/Pictures.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvi {

struct ImageSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// The pictures a revision travels with: its marks alone on a transparent ground (the overlay) and
// over its paper or photo (the composite), both lossy WebP at a long edge of 1536; and the one
// painter of a single mark, which the GIF export shares.
namespace RevisionImages {

// `longEdge` on the longer side, the other side from the aspect in single precision, truncated,
// at least 1: 3:4 at 1536 gives 1152 × 1536.
ImageSize fitted(CanvasAspectRatio aspect, int longEdge);
ImageSize size(CanvasAspectRatio aspect);

// None when the pixels cannot be had or the encoder fails.
std::optional<std::vector<uint8_t>> overlay(CanvasAspectRatio aspect, std::span<const Mark> marks,
                                            const Pictures& pictures);
// The paper (white when absent) lies under a background without an alpha channel, or under no
// background; a background with one keeps its transparent parts.
std::optional<std::vector<uint8_t>> composite(CanvasAspectRatio aspect, const PixelSurface* background,
                                              std::optional<uint32_t> paperARGB, std::span<const Mark> marks,
                                              const Pictures& pictures);

// One mark, already restyled, on a canvas of `width` × `height` pixels, given the resolved marks
// painted before it, as the note shows it everywhere (the fill engine's mark painter). A picture
// missing from `pictures` and a restyle draw nothing.
void paintMark(DrawingContext& context, const Mark& mark, std::span<const Mark> priorMarks,
               const Pictures& pictures, double width, double height);
// The marks with their restyles resolved, oldest first.
void paintMarks(DrawingContext& context, std::span<const Mark> marks, const Pictures& pictures, double width,
                double height);

// Whether the picture has an alpha channel at all.
bool hasAlpha(const PixelSurface& image);
// Whether any pixel of the picture, sampled at 256 × 256 at most, is not fully opaque.
bool hasTransparentPixels(const PixelSurface& image);

} // namespace RevisionImages

} // namespace orvi
