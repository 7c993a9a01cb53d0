#include "Orvi/Canvas/CanvasModel.h"

#include <QThread>

namespace orvi {

namespace {

// What a frame gets when a colour or a style arrives while it has no width.
constexpr float widthWithColour = 0.05F;
constexpr uint32_t colourWithStyle = 0xFFFFFFFF;

const ImageFrame emptyFrame{std::nullopt, 0, 0, RevisionWire::FrameStyle::plain};

bool holdsPicture(const std::optional<Sticker>& sticker) {
    return sticker && sticker->hasImage();
}

} // namespace

std::optional<ImageFrame> CanvasModel::toolFrame() const {
    return stickerTool_ ? std::optional(stickerEdge_) : imageFrame_;
}

ImageFrame CanvasModel::currentImageFrame() const {
    if (holdsPicture(activeSticker_)) {
        return heldFrame_.value_or(activeSticker_->frame.value_or(emptyFrame));
    }
    return toolFrame().value_or(emptyFrame);
}

std::optional<ImageFrame> CanvasModel::drawnFrame(const std::optional<ImageFrame>& frame) {
    return frame && frame->isVisible() ? frame : std::nullopt;
}

void CanvasModel::clearFrameColour() {
    applyFrame(
        currentImageFrame().replacing(std::optional<uint32_t>(), std::nullopt, std::nullopt, std::nullopt));
}

void CanvasModel::setFrameColour(std::optional<uint32_t> argb) {
    auto current = currentImageFrame();
    std::optional<float> width;
    if (argb && !(current.width > 0)) {
        width = widthWithColour;
    }
    applyFrame(current.replacing(argb, width, std::nullopt, std::nullopt));
}

void CanvasModel::setFrameWidth(float width) {
    applyFrame(currentImageFrame().replacing(std::nullopt, width, std::nullopt, std::nullopt));
}

void CanvasModel::setFrameCorner(float corner) {
    applyFrame(currentImageFrame().replacing(std::nullopt, std::nullopt, corner, std::nullopt));
}

void CanvasModel::chooseFrameStyle(RevisionWire::FrameStyle style) {
    applyFrame(restyledFrame(currentImageFrame(), style));
}

void CanvasModel::applyFramePreset(const FramePreset& preset) {
    applyFrame(preset.frame());
}

ImageFrame CanvasModel::restyledFrame(const ImageFrame& frame, RevisionWire::FrameStyle style) const {
    auto argb = frame.argb.value_or(colourWithStyle);
    auto width = frame.width > 0 ? frame.width : widthWithColour;
    ImageFrame styled(argb, width, frame.corner, style);
    // A style that lands exactly on a preset takes the plain width and square corners instead.
    for (const auto& preset : framePresets_) {
        if (preset.frame() == styled) {
            return styled.replacing(std::nullopt, widthWithColour, 0.0F, std::nullopt);
        }
    }
    return styled;
}

void CanvasModel::applyFrame(const ImageFrame& frame) {
    Q_ASSERT(thread() == QThread::currentThread());
    // Restyling a picture already in the draft leaves the tools' defaults alone.
    if (!(holdsPicture(activeSticker_) && holdsPicture(editing_))) {
        if (stickerTool_) {
            assign(stickerEdge_, frame);
        } else {
            assign(imageFrame_, frame);
        }
    }
    assign(heldFrame_, frame);
    if (holdsPicture(activeSticker_)) {
        auto drawn = drawnFrame(frame);
        if (rawPlacement_ && rawPlacement_->stickerID == activeSticker_->stickerID) {
            assign(rawPlacement_, rawPlacement_->replacing({.frame = drawn}));
        }
        setActiveSticker(activeSticker_->replacing({.frame = drawn}));
    }
}

} // namespace orvi
