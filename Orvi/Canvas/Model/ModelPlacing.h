#pragma once

#include "Orvi/Canvas/Model/CanvasPlacing.h"
#include "Orvi/Canvas/Ports/PictureBitmap.h"

#include <QPointer>

namespace orvi {

// The canvas model's own placing side: the object in hand, the text box, the decoded pictures, the
// paper photo and the live peers' content as the model keeps them.
class ModelPlacing final : public CanvasPlacing {
  public:
    explicit ModelPlacing(CanvasModel* model) : model_(model) {}

    std::optional<Sticker> activeSticker(const CanvasModel& model) const override;
    int64_t remoteRevision() const override;
    std::vector<Stroke> remoteInProgress() const override;
    const Pictures& pictures() const override;
    std::shared_ptr<const PixelSurface> paperPhoto() const override;
    bool showsOpeningPicture() const override;
    std::vector<Mark> displayMarks(const CanvasModel& model) const override;
    Drawing drawingBelowHeld(const CanvasModel& model) const override;
    std::optional<size_t> heldMarkIndex(const CanvasModel& model,
                                        const std::vector<Mark>& shown) const override;

    bool isHolding(const CanvasModel& model) const override;
    bool choosingTextSpot() const override;
    bool textTool() const override;
    bool imageTool() const override;
    bool shapeTool() const override;
    bool typing() const override;
    std::optional<TextWriting> writing() const override;
    std::optional<Sticker> shapeDraft() const override;
    std::vector<Sticker> pickableStickers() const override;

    void moveHeld(float dx, float dy) override;
    void transformHeld(float scale, float rotation) override;
    void stretchHeld(float scaleX, float scaleY) override;
    void dragLineEnd(int end, NormalizedPoint to) override;
    void commitShapeChange() override;
    void removeHeld() override;
    void pastePicture(std::vector<uint8_t> data) override;
    bool placingTap(NormalizedPoint point) override;
    void startTextBox(NormalizedPoint point) override;
    void closeTextBox() override;
    bool reopenKeyboard(NormalizedPoint point) override;
    void setWritingText(std::string text) override;
    void stopTyping() override;

  private:
    QPointer<CanvasModel> model_;
    // The model's pictures as painters read them, made again when the model's table changes.
    mutable PictureBitmaps seen_;
    mutable Pictures paintable_;
};

} // namespace orvi
