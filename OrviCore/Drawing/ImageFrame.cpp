#include "OrviCore/Drawing/ImageFrame.h"

#include "OrviCore/Drawing/UnitClamp.h"

namespace orvi {

ImageFrame::ImageFrame(std::optional<uint32_t> argb, float width, float corner,
                       RevisionWire::FrameStyle style)
    : argb(argb), width(clampedOrZero(width, maxWidth)), corner(clampedOrZero(corner, 1)), style(style) {}

std::optional<ImageFrame> ImageFrame::of(std::optional<uint32_t> argb, float width, float corner,
                                         uint32_t style) {
    const ImageFrame frame(
        argb, width, corner,
        RevisionWire::fromRaw<RevisionWire::FrameStyle>(style).value_or(RevisionWire::FrameStyle::plain));
    if (!frame.isVisible()) {
        return std::nullopt;
    }
    return frame;
}

float ImageFrame::bottomReach() const {
    return hasBorder() && style == RevisionWire::FrameStyle::polaroid ? polaroidBottom : 1.0f;
}

ImageFrame ImageFrame::replacing(std::optional<std::optional<uint32_t>> argb, std::optional<float> width,
                                 std::optional<float> corner,
                                 std::optional<RevisionWire::FrameStyle> style) const {
    return ImageFrame(argb.value_or(this->argb), width.value_or(this->width), corner.value_or(this->corner),
                      style.value_or(this->style));
}

} // namespace orvi
