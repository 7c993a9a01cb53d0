#pragma once

#include "OrviCore/Render/PixelSurface.h"
#include "OrviCore/Support/AtomicFile.h"

#include <filesystem>
#include <memory>
#include <optional>

struct GifFileType;

namespace orvi {

// Writes an animated GIF that repeats forever, with a palette of its own for every frame. The file
// appears at its target only when every announced frame has been added and `finish` succeeds; a
// writer dropped before that, or one that failed, leaves nothing behind. Used by one thread at a time.
class GifWriter {
  public:
    // None when a side is outside 1...65535, the frame count is below 1 or the file cannot be made.
    static std::optional<GifWriter> open(const std::filesystem::path& target, int width, int height,
                                         int frameCount);

    GifWriter(GifWriter&&) noexcept;
    GifWriter& operator=(GifWriter&&) = delete;
    ~GifWriter();

    // One opaque frame of the writer's size, shown for `delayHundredths` hundredths of a second
    // (0...65535). False when the frame does not fit, is one too many, or cannot be written; the
    // writer is spent then.
    bool add(const PixelSurface& frame, int delayHundredths);
    // Completes the file and moves it into place; false, leaving nothing, unless every announced
    // frame was added.
    bool finish();

  private:
    struct Gif;
    GifWriter(std::unique_ptr<Gif> gif, int width, int height, int frameCount);
    void fail();

    std::unique_ptr<Gif> gif_;
    int width_;
    int height_;
    int framesLeft_;
};

} // namespace orvi
