#pragma once

#include "OrviCore/Render/PixelSurface.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvi {

// A photo being cut out into a sticker: its pixels, a mask of how much of each pixel survives, and
// a bounded undo history of masks. Coordinates are photo pixels, y growing downward.
class StickerCutMask {
  public:
    struct Point {
        double x = 0;
        double y = 0;
    };

    static constexpr int64_t maxSide = 1024;
    static constexpr size_t historyLimit = 12;
    static constexpr double maxStamps = 2147483648.0;

    // None unless both sides of the image are 1...1024.
    static std::optional<StickerCutMask> make(const PixelSurface& image);

    int64_t width() const { return width_; }
    int64_t height() const { return height_; }
    // Premultiplied red, green, blue, alpha bytes, rows from the top.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // One byte a pixel: 255 keeps it, 0 cuts it away, between keeps part of it.
    const std::vector<uint8_t>& mask() const { return mask_; }
    const std::vector<std::vector<uint8_t>>& history() const { return history_; }
    const std::vector<std::vector<uint8_t>>& undone() const { return undone_; }
    bool canUndo() const { return !history_.empty(); }
    bool canRedo() const { return !undone_.empty(); }

    // The photo without the mask.
    std::optional<PixelSurface> original() const;
    // The masked photo; with `trim`, cropped to its visible pixels, and none when there are none.
    std::optional<PixelSurface> image(bool trim) const;

    // Saves the mask for undo before an edit; the oldest of 12 goes, and redo is forgotten.
    void checkpoint();
    void undo();
    void redo();
    // Takes back the last checkpoint when the edit after it changed nothing; redo is kept.
    void withdraw();
    // A checkpoint, then the whole photo kept again.
    void reset();

    // The subject mask, one value in 0...1 a pixel; ignored, without a checkpoint, unless it has one
    // finite value for every pixel.
    void automatic(std::span<const float> subject);
    // Keeps exactly the pixels whose centres lie inside the outline (even-odd); no checkpoint. Fewer
    // than 3 points, or a point that is not finite, change nothing.
    void cut(std::span<const Point> outline);
    // A circular brush swept from `from` to `to`, erasing or restoring; no checkpoint. Nothing for a
    // point or radius that is not finite, or a sweep of more than `maxStamps` stamps.
    void paint(Point from, Point to, double radius, bool restore);
    // A quarter turn clockwise of the photo and of every mask, so undo keeps working.
    void rotateClockwise();

    friend bool operator==(const StickerCutMask&, const StickerCutMask&) = default;

  private:
    StickerCutMask(int64_t width, int64_t height, std::vector<uint8_t> pixels);
    // The last mask of `from` becomes current, the current one goes onto `to`.
    void step(std::vector<std::vector<uint8_t>>& from, std::vector<std::vector<uint8_t>>& to);

    int64_t width_;
    int64_t height_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> mask_;
    std::vector<std::vector<uint8_t>> history_;
    std::vector<std::vector<uint8_t>> undone_;
};

} // namespace orvi
