#pragma once

#include "Orvi/Canvas/Ports/PhotoStoring.h"
#include "Orvi/Media/PhotoStore.h"

#include <QThreadPool>

namespace orvi {

// The photo store as the canvas uses it: storing and re-framing decode and encode whole photos, so
// they run on a pool thread of their own, one at a time, and answer on the caller's thread.
class CanvasPhotoStore : public PhotoStoring {
  public:
    explicit CanvasPhotoStore(PhotoStore photos);
    ~CanvasPhotoStore() override;

    QCoro::Task<std::optional<CanvasPhoto>> store(std::vector<uint8_t> data) override;
    QCoro::Task<std::optional<CanvasPhoto>> reframe(CanvasPhoto photo, PhotoCrop crop) override;
    void remove(const std::string& photoID) override;
    std::optional<std::filesystem::path> fileURL(const CanvasPhoto& photo) const override;

  private:
    PhotoStore photos_;
    QThreadPool pool_;
};

} // namespace orvi
