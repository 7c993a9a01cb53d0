#include "OrviCore/Colour/PaperInk.h"

#include "OrviCore/Colour/CanvasPalette.h"
#include "OrviCore/Colour/ColourMath.h"

namespace orvi::PaperInk {

uint32_t ink(double forLuminance) {
    return forLuminance < darkPaper ? whiteInk : CanvasPalette::defaultColor;
}

double paperLuminance(std::optional<uint32_t> paper) {
    return ColourMath::luminance(paper.value_or(0xFFFFFFFF) | 0xFF000000u);
}

} // namespace orvi::PaperInk
