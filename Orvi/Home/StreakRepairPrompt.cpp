#include "Orvi/Home/StreakRepairPrompt.h"

#include "OrviPlatform/Resources/Localization.h"

namespace orvi {

QString StreakRepairPrompt::title() const {
    return localizedFormat("streak_repair_title",
                           {QString::number(days), isolatedName(QString::fromStdString(name))});
}

QString StreakRepairPrompt::message() const {
    QString text = repairsLeft ? localizedFormat("streak_repair_body_free", {QString::number(*repairsLeft)})
                               : localized("streak_repair_body_uncounted");
    if (failed) {
        text += "\n\n" + localized("streak_repair_failed");
    }
    return text;
}

} // namespace orvi
