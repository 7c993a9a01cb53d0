#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace orvi {

// What the border strip under a framed photo shows for the values it is given: no border or one of
// three styles, five colours and an optional custom one, and the width slider. It keeps nothing;
// choices go back to the framing screen.
struct BorderControlsModel {
    using FrameStyle = RevisionWire::FrameStyle;

    // Outline is never offered here.
    static constexpr std::array<FrameStyle, 3> styles{FrameStyle::plain, FrameStyle::polaroid,
                                                      FrameStyle::stamp};
    static constexpr std::array<uint32_t, 5> palette{0xFFFFFFFF, 0xFF1B1B1B, 0xFFF2E3C6, 0xFFE8A0BF,
                                                     0xFFA6D96A};
    static constexpr uint32_t sampleColour = 0xFFA6D96A;
    static constexpr float sampleWidth = 0.22f;
    // The slider spans widths 0.02 to 0.12; the span is the single-precision value, not 0.1.
    static constexpr float narrowest = 0.02f;
    static constexpr float span = 0.099999994f;
    static constexpr uint32_t greyFill = 0xFFA8B0A9;

    FrameStyle style = FrameStyle::plain;
    std::optional<uint32_t> argb; // none: no border
    float width = 0.05f;
    bool enabled = true;
    bool offersCustom = false;

    bool noBorderSelected() const { return !argb; }
    bool isSelected(FrameStyle bubble) const { return argb && bubble == style; }
    bool isChosen(uint32_t colour) const { return argb == colour; }
    // The rainbow button's colour: a border colour that is none of the palette's.
    std::optional<uint32_t> customColour() const;
    float sliderPosition() const;
    bool sliderEnabled() const { return argb.has_value(); }
    // The border colour made opaque, or grey for none and for colours too dark to see.
    uint32_t sliderFill() const;

    static float widthAt(float position) { return position * span + narrowest; }
    // "none", or the style's case name.
    static std::string bubbleID(std::optional<FrameStyle> style);
    static std::string labelKey(std::optional<FrameStyle> style);
    // "photo-framing.border-colour." and the colour in lower-case hex without leading zeros.
    static std::string swatchIdentifier(uint32_t colour);
};

} // namespace orvi
