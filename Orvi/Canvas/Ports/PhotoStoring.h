#pragma once

#include "OrviCore/Canvas/PhotoCrop.h"
#include "OrviCore/Drawing/CanvasBackground.h"

#include <QCoroTask>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// Where photo backgrounds are kept, as the canvas needs it; the new-notes service's PhotoStore
// implements it.
class PhotoStoring {
  public:
    virtual ~PhotoStoring() = default;

    // Normalises picked or shot image data and keeps it under a new id; none when the data is too
    // large, does not decode or cannot be written.
    virtual QCoro::Task<std::optional<CanvasPhoto>> store(std::vector<uint8_t> data) = 0;
    // The stored photo cut to the crop as a new photo, the old file removed; none on failure.
    virtual QCoro::Task<std::optional<CanvasPhoto>> reframe(CanvasPhoto photo, PhotoCrop crop) = 0;
    // Removes the photo's file; a failure is not reported.
    virtual void remove(const std::string& photoID) = 0;
    // The photo's own file, else its downloaded copy; none when neither is there.
    virtual std::optional<std::filesystem::path> fileURL(const CanvasPhoto& photo) const = 0;
};

} // namespace orvi
