#include "Orvi/Home/HomeStyle.h"

#include "OrviPlatform/UI/UIEnvironment.h"

namespace orvi::homeStyle {

QFont font(OrviTextStyle style) {
    return applied(style, UIEnvironment::shared().contentSizeCategory()).font;
}

} // namespace orvi::homeStyle
