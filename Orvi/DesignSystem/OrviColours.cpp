#include "Orvi/DesignSystem/OrviColours.h"

#include "OrviPlatform/UI/UIEnvironment.h"

namespace orvi {

QColor colorFromARGB(uint32_t argb) {
    return QColor::fromRgbF(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                            float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
}

QString styleSheetColour(uint32_t argb, int alpha) {
    if (alpha >= 255) {
        return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    }
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg((argb >> 16) & 0xFF)
        .arg((argb >> 8) & 0xFF)
        .arg(argb & 0xFF)
        .arg(alpha);
}

QColor colorFromTheme(ThemeColour colour) {
    return colorFromARGB(colour.resolved(UIEnvironment::shared().increasedContrast()));
}

} // namespace orvi
