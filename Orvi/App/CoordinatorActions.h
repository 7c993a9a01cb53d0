#pragma once

#include "Orvi/App/AppCoordinator.h"

#include <QPointer>

#include <functional>

namespace orvi {

// A screen's way back: it reaches the coordinator while that lives and does nothing after.
inline std::function<void()> goBackAction(AppCoordinator& coordinator) {
    return [coordinator = QPointer(&coordinator)] {
        if (coordinator) {
            coordinator->goBack();
        }
    };
}

} // namespace orvi
