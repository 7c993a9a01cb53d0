#include "OrviPlatform/UI/UIEnvironment.h"

namespace orvi {

UIEnvironment& UIEnvironment::shared() {
    static UIEnvironment* environment = new UIEnvironment;
    return *environment;
}

void UIEnvironment::reset() {
    setSafeAreaInsets({});
    setContentSizeCategory(ContentSizeCategory::large);
    setIncreasedContrast(false);
    setReduceMotion(false);
}

} // namespace orvi
