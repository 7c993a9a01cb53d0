#include "Orvi/History/HistoryEditHint.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"

#include <QTransform>
#include <QVBoxLayout>

namespace orvi {

HistoryEditHint::HistoryEditHint(std::function<void()> edit, QWidget* parent) : QWidget(parent) {
    setObjectName("history.edit-helper");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* chevron = new Label({}, this);
    chevron->setPixmap(iconImage(OrviIcon::chevronRight, colorFromARGB(OrviColour::muted), {26, 26})
                           .transformed(QTransform().rotate(90)));
    column->addWidget(chevron, 0, Qt::AlignHCenter);
    auto* line = new OrviText(localized("history_swipe_to_edit"), OrviTextStyle::titleLarge,
                              ThemeColour::fixed(OrviColour::text), this);
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    column->addSpacing(10);
    auto* mascot = new OrviMascotView(OrviMascot::writing, std::nullopt, this);
    mascot->setFixedSize(104, 104);
    column->addWidget(mascot, 0, Qt::AlignHCenter);
    for (auto* child : findChildren<QWidget*>()) {
        accessibility::setHidden(child);
    }
    accessibility::setLabel(this, localized("history_swipe_to_edit"));
    accessibility::setActions(this, {{localized("history_edit"), std::move(edit)}});
}

} // namespace orvi
