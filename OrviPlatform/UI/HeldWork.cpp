#include "OrviPlatform/UI/HeldWork.h"

#include <QObject>
#include <QPointer>

#include <vector>

namespace orvi {

void endHeldWork(QObject& root) {
    // Guarded: what one object's end lets run may delete another.
    std::vector<QPointer<QObject>> below;
    for (QObject* each : root.findChildren<QObject*>()) {
        below.emplace_back(each);
    }
    for (const QPointer<QObject>& each : below) {
        if (auto* held = dynamic_cast<HeldWork*>(each.data())) {
            held->endWork();
        }
    }
}

} // namespace orvi
