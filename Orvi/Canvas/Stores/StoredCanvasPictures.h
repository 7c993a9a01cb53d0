#pragma once

#include "Orvi/Canvas/Ports/CanvasPictures.h"
#include "Orvi/Store/FileStore.h"

#include <string_view>

namespace orvi {

// The canvas's pictures as "<id>.png" files in the stickers area. It keeps no state of its own;
// the file area outlives it.
class StoredCanvasPictures : public CanvasPictures {
  public:
    explicit StoredCanvasPictures(const FileStore& files) : files_(files) {}

    QCoro::Task<std::expected<StickerImage, PictureError>> importSticker(std::vector<uint8_t> data) override;
    QCoro::Task<std::shared_ptr<const PictureBitmap>> bitmap(std::string imageID) override;
    QCoro::Task<std::optional<std::vector<uint8_t>>> pngData(std::string imageID) override;
    // A refused id, or one whose file exists already, is left alone: a peer can neither write a
    // path of its choosing nor replace a picture already here. An existing file answers true.
    QCoro::Task<bool> store(std::vector<uint8_t> data, std::string imageID) override;
    QCoro::Task<> remove(std::string imageID) override;

    // 1 to 64 characters, each an ASCII letter, digit or "-".
    static bool isValidPictureID(std::string_view imageID);

    // What a peer may send and what is kept: 2 MiB, and a long edge of 1536 pixels.
    static constexpr size_t largestPicture = 2097152;
    static constexpr int64_t storedLongEdge = 1536;

  private:
    static std::string fileName(std::string_view imageID) { return std::string(imageID) + ".png"; }
    std::shared_ptr<const PictureBitmap> decode(const std::string& imageID) const;

    const FileStore& files_;
};

} // namespace orvi
