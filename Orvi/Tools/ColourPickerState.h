#pragma once

#include <cstdint>

namespace orvi {

// The colour of one opening of the colour sheet as hue, tone and chroma: a colour read into them
// and back comes out the same, opaque.
struct ColourPickerState {
    float hue = 0;    // degrees, 0 … 360
    float tone = 0;   // 0 black, 0.5 the full colour, 1 white
    float chroma = 0; // 0 … 1

    static ColourPickerState of(uint32_t argb);

    uint32_t currentColour() const;
    // A typed colour; a grey, black or white keeps the hue shown.
    void takeTyped(uint32_t argb);
    // A chosen colour, hue and all.
    void takeColour(uint32_t argb);

    friend bool operator==(const ColourPickerState&, const ColourPickerState&) = default;
};

} // namespace orvi
