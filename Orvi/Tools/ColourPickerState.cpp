#include "Orvi/Tools/ColourPickerState.h"

#include "OrviCore/Colour/ColourMath.h"

#include <algorithm>

namespace orvi {

namespace {

// Tone and chroma of a colour; a full-brightness colour pales towards white by its lack of saturation.
void toneAndChroma(const ColourMath::HSV& hsv, ColourPickerState& state) {
    state.chroma = std::clamp(hsv.saturation, 0.0f, 1.0f);
    if (hsv.value <= 0) {
        state.tone = 0;
    } else if (hsv.value < 1) {
        state.tone = hsv.value / 2;
    } else {
        state.tone = 0.5f + (1 - state.chroma) / 2;
        state.chroma = 1;
    }
}

} // namespace

ColourPickerState ColourPickerState::of(uint32_t argb) {
    ColourPickerState state;
    state.takeColour(argb);
    return state;
}

uint32_t ColourPickerState::currentColour() const {
    const float t = tone;
    const float value = t <= 0 ? 0 : t <= 0.5f ? 2 * t : 1;
    const float saturation = t <= 0.5f ? chroma : chroma * (2 - 2 * std::min(t, 1.0f));
    return ColourMath::hsvToArgb(hue, saturation, value);
}

void ColourPickerState::takeTyped(uint32_t argb) {
    const auto hsv = ColourMath::argbToHsv(argb);
    if (hsv.saturation > 0) {
        hue = hsv.hue;
    }
    toneAndChroma(hsv, *this);
}

void ColourPickerState::takeColour(uint32_t argb) {
    const auto hsv = ColourMath::argbToHsv(argb);
    hue = hsv.hue;
    toneAndChroma(hsv, *this);
}

} // namespace orvi
