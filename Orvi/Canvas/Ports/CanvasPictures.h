#pragma once

#include "Orvi/Canvas/Ports/PictureBitmap.h"
#include "Orvi/Store/StorageError.h"

#include <QCoroTask>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvi {

// A picture stored for the canvas: its id and the pixel size of its PNG.
struct StickerImage {
    std::string imageID;
    int64_t width = 0;
    int64_t height = 0;

    friend bool operator==(const StickerImage&, const StickerImage&) = default;
};

// Why a picture could not be imported: the file store failed, or the data is no picture.
struct PictureError {
    struct Unreadable {
        friend bool operator==(const Unreadable&, const Unreadable&) = default;
    };
    std::variant<StorageError, Unreadable> value;

    static PictureError storage(StorageError error) { return {std::move(error)}; }
    static PictureError unreadable() { return {Unreadable{}}; }
    const StorageError* storageError() const { return std::get_if<StorageError>(&value); }
    bool isUnreadable() const { return std::holds_alternative<Unreadable>(value); }

    friend bool operator==(const PictureError&, const PictureError&) = default;
};

// Where the canvas's pictures live, one PNG per picture id. Every operation works off the main
// thread and may run beside the others.
class CanvasPictures {
  public:
    virtual ~CanvasPictures() = default;

    // Normalises picked or pasted image data and stores it under a new id.
    virtual QCoro::Task<std::expected<StickerImage, PictureError>>
    importSticker(std::vector<uint8_t> data) = 0;
    // The decoded picture, or null when it is missing or unreadable.
    virtual QCoro::Task<std::shared_ptr<const PictureBitmap>> bitmap(std::string imageID) = 0;
    // The stored bytes as they are, for sending to peers.
    virtual QCoro::Task<std::optional<std::vector<uint8_t>>> pngData(std::string imageID) = 0;
    // Keeps a picture received under its own id; false when refused or not stored.
    virtual QCoro::Task<bool> store(std::vector<uint8_t> data, std::string imageID) = 0;
    // Deletes the picture; a failure is ignored.
    virtual QCoro::Task<> remove(std::string imageID) = 0;
};

} // namespace orvi
