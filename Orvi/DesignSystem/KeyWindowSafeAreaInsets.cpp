#include "Orvi/DesignSystem/KeyWindowSafeAreaInsets.h"

#include "OrviPlatform/UI/UIEnvironment.h"

#include <QApplication>

namespace orvi {

QMarginsF keyWindowSafeAreaInsets() {
    if (QApplication::activeWindow() == nullptr) {
        return {};
    }
    return QMarginsF(UIEnvironment::shared().safeAreaInsets());
}

} // namespace orvi
