#include "Orvi/DesignSystem/OrviColours.h"

#include "OrviPlatform/UI/UIEnvironment.h"

namespace orvi {

QColor colorFromARGB(uint32_t argb) {
    return QColor::fromRgbF(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                            float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
}

QColor colorFromTheme(ThemeColour colour) {
    return colorFromARGB(colour.resolved(UIEnvironment::shared().increasedContrast()));
}

} // namespace orvi
