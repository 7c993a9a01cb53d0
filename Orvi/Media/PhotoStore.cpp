#include "Orvi/Media/PhotoStore.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Codecs/MediaPolicy.h"

namespace orvi {

std::expected<CanvasPhoto, DomainError> PhotoStore::store(std::span<const uint8_t> bytes) const {
    if (std::ssize(bytes) > maxInputBytes) {
        return std::unexpected(DomainError::malformed());
    }
    const auto image = MediaNormalizer::background(bytes);
    if (!image) {
        return std::unexpected(DomainError::malformed());
    }
    return save(*image);
}

std::expected<CanvasPhoto, DomainError> PhotoStore::reframe(const CanvasPhoto& photo,
                                                            const PhotoCrop& crop) const {
    const auto old = existingFileName(photo.photoID).value_or(photo.photoID + ".jpg");
    const auto bytes = files_->read(old, FileStore::Area::photos);
    if (!bytes) {
        return std::unexpected(DomainError::storage());
    }
    const auto image = MediaNormalizer::cropBackground(
        std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), crop);
    if (!image) {
        return std::unexpected(DomainError::malformed());
    }
    auto saved = save(*image);
    if (saved) {
        (void)files_->remove(old, FileStore::Area::photos);
    }
    return saved;
}

std::expected<CanvasPhoto, DomainError> PhotoStore::copy(const CanvasPhoto& photo) const {
    const auto name = existingFileName(photo.photoID);
    if (!name) {
        return std::unexpected(DomainError::storage());
    }
    const auto bytes = files_->read(*name, FileStore::Area::photos);
    if (!bytes) {
        return std::unexpected(DomainError::storage());
    }
    CanvasPhoto copied = photo;
    copied.photoID = newLowerCaseUUID();
    const auto extension = name->substr(photo.photoID.size());
    if (!files_->write(*bytes, copied.photoID + extension, FileStore::Area::photos)) {
        return std::unexpected(DomainError::storage());
    }
    return copied;
}

// The size is checked before the write, so a picture without one leaves no file behind.
std::expected<CanvasPhoto, DomainError> PhotoStore::save(const MediaNormalizer::Image& image) const {
    const auto photo = CanvasPhoto::make(newLowerCaseUUID(), image.width, image.height, false);
    if (!photo) {
        return std::unexpected(DomainError::malformed());
    }
    const auto* extension = MediaPolicy::kind(image.data) == MediaPolicy::Kind::webp ? ".webp" : ".jpg";
    const std::string_view data(reinterpret_cast<const char*>(image.data.data()), image.data.size());
    if (!files_->write(data, photo->photoID + extension, FileStore::Area::photos)) {
        return std::unexpected(DomainError::storage());
    }
    return *photo;
}

std::optional<std::string> PhotoStore::existingFileName(const std::string& photoID) const {
    for (const auto* extension : {".jpg", ".webp"}) {
        const auto name = photoID + extension;
        if (files_->exists(name, FileStore::Area::photos)) {
            return name;
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> PhotoStore::fileURL(const std::string& photoID) const {
    if (const auto name = existingFileName(photoID)) {
        if (auto file = files_->url(*name, FileStore::Area::photos)) {
            return *file;
        }
    }
    return cache_.verifiedFile(photoID);
}

std::expected<void, StorageError> PhotoStore::remove(const std::string& photoID) const {
    return files_->remove(existingFileName(photoID).value_or(photoID + ".jpg"), FileStore::Area::photos);
}

} // namespace orvi
