#include "Orvi/NewNote/CanvasPhotoStore.h"

#include "Orvi/Concurrency/RunOn.h"

#include <QLoggingCategory>

namespace orvi {

namespace {
Q_LOGGING_CATEGORY(photosLog, "app.orvi.photos")
} // namespace

CanvasPhotoStore::CanvasPhotoStore(PhotoStore photos) : photos_(photos) {
    pool_.setMaxThreadCount(1);
}

CanvasPhotoStore::~CanvasPhotoStore() {
    pool_.waitForDone();
}

QCoro::Task<std::optional<CanvasPhoto>> CanvasPhotoStore::store(std::vector<uint8_t> data) {
    auto storing = [photos = photos_, data = std::move(data)] { return photos.store(data); };
    auto stored = co_await runOn(pool_, std::move(storing));
    if (!stored) {
        qCWarning(photosLog) << "a photo was not kept";
        co_return std::nullopt;
    }
    co_return std::optional(*stored);
}

QCoro::Task<std::optional<CanvasPhoto>> CanvasPhotoStore::reframe(CanvasPhoto photo, PhotoCrop crop) {
    auto framing = [photos = photos_, photo = std::move(photo), crop = std::move(crop)] {
        return photos.reframe(photo, crop);
    };
    auto framed = co_await runOn(pool_, std::move(framing));
    if (!framed) {
        qCWarning(photosLog) << "a photo was not re-framed";
        co_return std::nullopt;
    }
    co_return std::optional(*framed);
}

void CanvasPhotoStore::remove(const std::string& photoID) {
    (void)photos_.remove(photoID);
}

std::optional<std::filesystem::path> CanvasPhotoStore::fileURL(const CanvasPhoto& photo) const {
    return photos_.fileURL(photo.photoID);
}

} // namespace orvi
