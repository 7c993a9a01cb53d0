#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"

#include "Orvi/Concurrency/RunOn.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Media/MediaNormalizer.h"

#include <QThreadPool>

#include <span>

namespace orvi {

namespace {

constexpr size_t longestPictureID = 64;

std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string_view textOf(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

bool StoredCanvasPictures::isValidPictureID(std::string_view imageID) {
    if (imageID.empty() || imageID.size() > longestPictureID) {
        return false;
    }
    return std::ranges::all_of(imageID, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

QCoro::Task<std::expected<StickerImage, PictureError>>
StoredCanvasPictures::importSticker(std::vector<uint8_t> data) {
    auto importing = [this, data = std::move(data)]() -> std::expected<StickerImage, PictureError> {
        auto normalized = MediaNormalizer::sticker(data);
        if (!normalized) {
            return std::unexpected(PictureError::unreadable());
        }
        auto imageID = newLowerCaseUUID();
        auto written = files_.write(textOf(normalized->data), fileName(imageID), FileStore::Area::stickers);
        if (!written) {
            return std::unexpected(PictureError::storage(written.error()));
        }
        return StickerImage{std::move(imageID), normalized->width, normalized->height};
    };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(importing));
}

std::shared_ptr<const PictureBitmap> StoredCanvasPictures::decode(const std::string& imageID) const {
    auto name = fileName(imageID);
    if (!files_.url(name, FileStore::Area::stickers) || !files_.exists(name, FileStore::Area::stickers)) {
        return nullptr;
    }
    auto bytes = files_.read(name, FileStore::Area::stickers);
    if (!bytes) {
        return nullptr;
    }
    auto header = ImageDecoder::header(bytesOf(*bytes));
    if (!header) {
        return nullptr;
    }
    auto image = ImageDecoder::decode(bytesOf(*bytes), header->width, header->height);
    if (!image) {
        return nullptr;
    }
    return PictureBitmap::make(std::make_shared<const PixelSurface>(std::move(*image)));
}

QCoro::Task<std::shared_ptr<const PictureBitmap>> StoredCanvasPictures::bitmap(std::string imageID) {
    auto decoding = [this, imageID = std::move(imageID)] { return decode(imageID); };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(decoding));
}

QCoro::Task<std::optional<std::vector<uint8_t>>> StoredCanvasPictures::pngData(std::string imageID) {
    if (!isValidPictureID(imageID)) {
        co_return std::nullopt;
    }
    auto reading = [this, name = fileName(imageID)]() -> std::optional<std::vector<uint8_t>> {
        if (!files_.exists(name, FileStore::Area::stickers)) {
            return std::nullopt;
        }
        auto bytes = files_.read(name, FileStore::Area::stickers);
        if (!bytes) {
            return std::nullopt;
        }
        return std::vector<uint8_t>(bytes->begin(), bytes->end());
    };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(reading));
}

QCoro::Task<bool> StoredCanvasPictures::store(std::vector<uint8_t> data, std::string imageID) {
    if (data.size() > largestPicture || !isValidPictureID(imageID)) {
        co_return false;
    }
    auto storing = [this, data = std::move(data), name = fileName(imageID)] {
        if (files_.exists(name, FileStore::Area::stickers)) {
            return true;
        }
        auto image = MediaNormalizer::upright(data, storedLongEdge, false);
        if (!image) {
            return false;
        }
        auto png = FillRaster::png(*image);
        if (!png || png->size() > largestPicture) {
            return false;
        }
        return files_.write(textOf(*png), name, FileStore::Area::stickers).has_value();
    };
    co_return co_await runOn(*QThreadPool::globalInstance(), std::move(storing));
}

QCoro::Task<> StoredCanvasPictures::remove(std::string imageID) {
    auto removing = [this, name = fileName(imageID)] {
        // A picture that cannot be removed stays behind; nothing depends on its absence.
        (void)files_.remove(name, FileStore::Area::stickers);
        return true;
    };
    co_await runOn(*QThreadPool::globalInstance(), std::move(removing));
}

} // namespace orvi
