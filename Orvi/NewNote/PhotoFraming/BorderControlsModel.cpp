#include "Orvi/NewNote/PhotoFraming/BorderControlsModel.h"

#include "OrviCore/Colour/ColourMath.h"

#include <algorithm>
#include <charconv>

namespace orvi {

std::optional<uint32_t> BorderControlsModel::customColour() const {
    if (!argb || std::ranges::find(palette, *argb) != palette.end()) {
        return std::nullopt;
    }
    return argb;
}

float BorderControlsModel::sliderPosition() const { return std::clamp((width - narrowest) / span, 0.0f, 1.0f); }

uint32_t BorderControlsModel::sliderFill() const {
    if (!argb || ColourMath::luminance(*argb) <= 0.06) {
        return greyFill;
    }
    return *argb | 0xFF000000u;
}

std::string BorderControlsModel::bubbleID(std::optional<FrameStyle> style) {
    if (!style) {
        return "none";
    }
    switch (*style) {
    case FrameStyle::plain:
        return "plain";
    case FrameStyle::polaroid:
        return "polaroid";
    case FrameStyle::stamp:
        return "stamp";
    case FrameStyle::outline:
        return "outline";
    }
    return "plain";
}

std::string BorderControlsModel::labelKey(std::optional<FrameStyle> style) {
    return style ? "frame_style_" + bubbleID(style) : "fan_no_border";
}

std::string BorderControlsModel::swatchIdentifier(uint32_t colour) {
    std::array<char, 8> hex{};
    const auto end = std::to_chars(hex.data(), hex.data() + hex.size(), colour, 16).ptr;
    return "photo-framing.border-colour." + std::string(hex.data(), end);
}

} // namespace orvi
