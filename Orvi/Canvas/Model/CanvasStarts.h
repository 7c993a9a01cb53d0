#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Canvas/Ports/PhotoStoring.h"
#include "OrviCore/Canvas/PhotoCrop.h"
#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class CanvasDocument;
class CanvasOpening;
class CanvasSetup;

// The starts of a new note: plain or styled paper, or a photo kept and framed first. Each is a
// fresh draft on its background while nothing is drawn.
class CanvasStarts : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        CanvasOpening& opening;
    };

    explicit CanvasStarts(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    // Where a photo for a new note comes from.
    enum class PhotoSource { camera, library };
    // A kept photo waiting for the user to frame it.
    struct Framing {
        CanvasPhoto photo;
        PhotoSource source;
        friend bool operator==(const Framing&, const Framing&) = default;
    };

    // What the canvas was asked to start on, once it opened without a saved draft.
    void applyStart();
    void startOnPlainPaper(uint32_t argb);
    // A style that names a paper preset other than plain paper starts on it, else plain paper.
    QCoro::Task<> choosePaper(uint32_t argb, std::optional<std::string> style,
                              std::vector<PaperPreset> presets);
    // Falls back to plain paper when the paper cannot be rendered or kept.
    QCoro::Task<> startOnStyledPaper(PaperPreset preset, uint32_t argb);
    QCoro::Task<> startOnPhoto(CanvasPhoto photo);
    // Keeps the photo and waits for it to be framed.
    QCoro::Task<> importPhoto(std::vector<uint8_t> data, PhotoSource source);
    QCoro::Task<> finishFraming(PhotoCrop crop);
    void cancelFraming();
    bool choosingStart() const { return choosingStart_; }
    void setChoosingStart(bool choosing) { assign(choosingStart_, choosing); }
    const std::optional<PhotoSource>& askingPhoto() const { return askingPhoto_; }
    void setAskingPhoto(std::optional<PhotoSource> source) { assign(askingPhoto_, source); }
    const std::optional<Framing>& framing() const { return framing_; }
    bool importingPhoto() const { return importingPhoto_; }
    const std::optional<std::string>& photoError() const { return photoError_; }
    void setPhotoError(std::optional<std::string> key) { assign(photoError_, std::move(key)); }

    // Ends the part's work, waiting for it: for the model, while every part still stands.
    void endWork() { tasks_.end(); }
    bool working() const { return !tasks_.isIdle(); }

  private:
    // The draft replaced by a fresh one on the background, unless something is drawn.
    bool startOnBackground(CanvasBackground background);
    // Removes a photo the draft no longer shows once no stored draft names it.
    QCoro::Task<> removeOnceStored(std::shared_ptr<PhotoStoring> photos, std::string photoID,
                                   CancellationToken token);

    Uses uses_;
    bool choosingStart_ = false;
    std::optional<PhotoSource> askingPhoto_;
    std::optional<Framing> framing_;
    bool importingPhoto_ = false;
    std::optional<std::string> photoError_;
    TaskScope tasks_;
};

} // namespace orvi
