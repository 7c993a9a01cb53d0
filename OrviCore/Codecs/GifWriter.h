#pragma once

#include "OrviCore/Render/PixelSurface.h"
#include "OrviCore/Support/AtomicFile.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

struct GifFileType;

namespace orvi {

// Writes an animated GIF that repeats forever, with a palette of its own for every frame. The file
// appears at its target only when every announced frame has been added and `finish` succeeds; a
// writer dropped before that, or one that failed, leaves nothing behind. Used by one thread at a time.
//
// Every frame is a whole picture with its own palette and compressed stream, so frames are reduced
// and compressed on up to `workers` threads while the caller draws the next ones, and appended in
// their order: the file's bytes are those of one worker.
class GifWriter {
  public:
    // Told, on the calling thread and in frame order, how many frames are in the file so far.
    using Written = std::function<void(int framesWritten)>;

    // One worker per core the process may run on.
    static int defaultWorkers();

    // None when a side is outside 1...65535, the frame count is below 1 or the file cannot be made.
    // With one worker the frames are encoded on the calling thread.
    static std::optional<GifWriter> open(const std::filesystem::path& target, int width, int height,
                                         int frameCount, int workers = defaultWorkers(),
                                         Written written = {});

    GifWriter(GifWriter&&) noexcept;
    GifWriter& operator=(GifWriter&&) = delete;
    ~GifWriter();

    // Makes a frame on a worker; none when it cannot.
    using FrameMaker = std::function<std::optional<PixelSurface>()>;

    // One opaque frame of the writer's size, shown for `delayHundredths` hundredths of a second
    // (0...65535). False when the frame does not fit, is one too many, or it or an earlier frame
    // could not be made or written; the writer is spent then.
    bool add(PixelSurface frame, int delayHundredths);
    // The same for a frame that `make` draws on the worker that encodes it.
    bool add(FrameMaker make, int delayHundredths);
    // Waits for the frames still being encoded, completes the file and moves it into place; false,
    // leaving nothing, unless every announced frame was added and written.
    bool finish();

  private:
    struct Gif;
    // A frame's graphics control, image descriptor, palette and compressed pixels; empty on failure.
    using Encoded = std::optional<std::string>;

    GifWriter(std::unique_ptr<Gif> gif, int width, int height, int frameCount, int workers, Written written);
    // Appends the oldest frame in flight once it is encoded.
    bool appendOldest();
    bool append(const Encoded& frame);
    void fail();

    std::unique_ptr<Gif> gif_;
    int width_;
    int height_;
    int framesLeft_;
    int workers_;
    int framesWritten_ = 0;
    Written written_;
    std::deque<std::future<Encoded>> inFlight_;
};

} // namespace orvi
