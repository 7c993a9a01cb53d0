#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"

#include <cstdint>
#include <optional>

namespace orvi {

// The border and corner rounding of a picture sticker.
struct ImageFrame {
    static constexpr float maxWidth = 0.25f;
    // A polaroid's bottom border is this many times its other borders.
    static constexpr float polaroidBottom = 3.5f;

    std::optional<uint32_t> argb; // none for no border
    float width = 0;              // relative to the picture, 0...maxWidth
    float corner = 0;             // 0 square ... 1
    RevisionWire::FrameStyle style = RevisionWire::FrameStyle::plain;

    // Never fails: width and corner are clamped, a NaN or infinite one becoming 0.
    ImageFrame(std::optional<uint32_t> argb, float width, float corner, RevisionWire::FrameStyle style);

    // From the numbers of a message: an unknown style is plain; none when the frame would show nothing.
    static std::optional<ImageFrame> of(std::optional<uint32_t> argb, float width, float corner,
                                        uint32_t style);

    bool hasBorder() const { return argb.has_value() && width > 0; }
    bool isVisible() const { return corner > 0 || hasBorder(); }
    // The bottom border's thickness in units of the other borders.
    float bottomReach() const;

    // Each given argument replaces its field; `argb` given as none removes the colour.
    ImageFrame replacing(std::optional<std::optional<uint32_t>> argb, std::optional<float> width,
                         std::optional<float> corner, std::optional<RevisionWire::FrameStyle> style) const;

    friend bool operator==(const ImageFrame&, const ImageFrame&) = default;
};

} // namespace orvi
