#pragma once

#include "OrviCore/Codecs/GifWriter.h"
#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Media/RevisionImages.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/Pictures.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

namespace orvi {

// What an exported GIF shows: the note redrawn mark by mark, or its revision images in turn.
enum class GifKind { replay, revisions };

// Animated GIF exports of a note, at a long edge of 1080, each frame with the wordmark badge in its
// bottom-right corner. Each export is written beside its target and moved into place when complete:
// one that fails returns false and leaves nothing behind. `progress` is called on the exporting
// thread.
namespace NoteGif {

inline constexpr int longEdge = 1080;
// Width / height of the wordmark picture.
inline constexpr double wordmarkAspect = 2.4809885931558937;

using Progress = std::function<void(float fraction)>;

ImageSize size(CanvasAspectRatio aspect);

// The dark pill in the bottom-right corner of a `width` × `height` frame, with the wordmark in it
// when there is one.
void paintBadge(DrawingContext& context, const PixelSurface* logo, double width, double height);

// The blank page (0.4 s), then at most 72 frames that add the marks by weight, a stroke appearing
// point by point and a picture or fill whole, the last staying 2.5 s.
// `workers` threads at most encode frames while the next ones are drawn.
bool replay(CanvasAspectRatio aspect, const PixelSurface* background, std::optional<uint32_t> paperARGB,
            std::span<const Mark> marks, const Pictures& pictures, const PixelSurface* logo,
            const std::filesystem::path& to, const Progress& progress,
            int workers = GifWriter::defaultWorkers());

// The pictures of the files (PNG, JPEG or WebP) in order, 0.7 s each and the last 2.5 s, all
// stretched to the shape of the last one; a file that does not decode is left out. Each picture is
// decoded, no larger than its frame needs, only when its frame is drawn. False when none decodes.
bool flipBook(std::span<const std::filesystem::path> files, const PixelSurface* logo,
              const std::filesystem::path& to, const Progress& progress,
              int workers = GifWriter::defaultWorkers());

} // namespace NoteGif

} // namespace orvi
