#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Canvas/Ports/PictureBitmap.h"
#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/Sticker.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class CanvasDocument;
class CanvasHand;
class CanvasLive;
class CanvasSetup;
class CanvasShapes;
class CanvasWriting;

class CanvasPictures;

// The picture and sticker tools: the spot of the next picture, importing and pasting, the pictures
// the canvas has decoded, and the frames of pictures and stickers.
class CanvasImages : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        CanvasHand& hand;
        CanvasWriting& text;
        CanvasShapes& shapes;
        const CanvasLive& live;
    };

    explicit CanvasImages(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    bool imageTool() const { return imageTool_; }
    bool stickerTool() const { return stickerTool_; }
    const std::optional<NormalizedPoint>& imageSpot() const { return imageSpot_; }
    // The picture tool chose the spot of the next picture.
    void chooseSpot(const NormalizedPoint& point);
    bool importingImage() const { return importingImage_; }
    bool imageFailed() const { return imageFailed_; }
    // A picture that could not be read: the failure shows and the chosen spot is dropped.
    void pictureUnreadable();
    void dismissImageFailed() { assign(imageFailed_, false); }
    void clearImageSpot() { assign(imageSpot_, std::nullopt); }
    bool imageLimitHit() const { return imageLimitHit_; }
    void clearImageLimitHit() { assign(imageLimitHit_, false); }
    const PictureBitmaps& pictures() const { return pictures_; }
    const IdSet& missingPictures() const { return missingPictures_; }
    // The pictures the next revision would carry, the live peers' included.
    int64_t picturesInRevision() const;
    void chooseImageTool(bool sticker);
    // Stores the picture and holds it as a new sticker, at the chosen spot when there is one.
    QCoro::Task<> importPicture(std::vector<uint8_t> data);
    // Chooses the picture tool and imports the picture, as work of the canvas's own.
    void pastePicture(std::vector<uint8_t> data);
    void leavePictureTool();
    // Loads the pictures the draft shows that are not loaded yet, all applied together.
    QCoro::Task<> loadVisiblePictures();
    IdSet picturesToLoad(const IdSet& ids) const;
    void forgetPicture(const std::string& imageID);
    QCoro::Task<> loadBitmap(std::shared_ptr<CanvasPictures> store, std::string imageID);

    // Picture frames.
    const std::optional<ImageFrame>& imageFrame() const { return imageFrame_; }
    const ImageFrame& stickerEdge() const { return stickerEdge_; }
    const std::optional<ImageFrame>& heldFrame() const { return heldFrame_; }
    void setHeldFrame(std::optional<ImageFrame> frame);
    const std::vector<FramePreset>& framePresets() const { return framePresets_; }
    void setFramePresets(std::vector<FramePreset> presets) { assign(framePresets_, std::move(presets)); }
    // The default frame of the picture tool that is on.
    std::optional<ImageFrame> toolFrame() const;
    // The frame the fan shows and edits.
    ImageFrame currentImageFrame() const;
    // The frame a picture gets: none when it would show neither a border nor round corners.
    static std::optional<ImageFrame> drawnFrame(const std::optional<ImageFrame>& frame);
    void clearFrameColour();
    void setFrameColour(std::optional<uint32_t> argb);
    void setFrameWidth(float width);
    void setFrameCorner(float corner);
    void chooseFrameStyle(RevisionWire::FrameStyle style);
    void applyFramePreset(const FramePreset& preset);
    ImageFrame restyledFrame(const ImageFrame& frame, RevisionWire::FrameStyle style) const;
    // Makes the frame the tool's default (unless a picture of the draft is restyled), the held
    // frame, and the held picture's.
    void applyFrame(const ImageFrame& frame);

    // Ends the part's work, waiting for it: for the model, while every part still stands.
    void endWork() { tasks_.end(); }
    bool working() const { return !tasks_.isIdle(); }

  private:
    Uses uses_;
    bool imageTool_ = false;
    bool stickerTool_ = false;
    ImageFrame stickerEdge_{0xFFFFFFFF, 0.04F, 0, RevisionWire::FrameStyle::outline};
    std::optional<NormalizedPoint> imageSpot_;
    std::optional<ImageFrame> imageFrame_;
    std::optional<ImageFrame> heldFrame_;
    bool importingImage_ = false;
    bool imageFailed_ = false;
    bool imageLimitHit_ = false;
    PictureBitmaps pictures_;
    IdSet missingPictures_;
    std::vector<FramePreset> framePresets_;
    TaskScope tasks_;
};

} // namespace orvi
