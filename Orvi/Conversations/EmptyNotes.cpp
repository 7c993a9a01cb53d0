#include "Orvi/Conversations/EmptyNotes.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviMascot.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QVBoxLayout>

namespace orvi {

EmptyNotes::EmptyNotes(bool inaccessible, QWidget* parent) : QWidget(parent) {
    accessibility::setIdentifier(this, "conversation.empty");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 0, 32, 96);
    column->setSpacing(6);
    column->addStretch();
    auto* mascot = new OrviMascotView(OrviMascot::writing, std::nullopt, this);
    mascot->setFixedSize(180, 180);
    column->addWidget(mascot, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    QStringList spoken;
    const auto addText = [&](const char* key, OrviTextStyle style, QColor colour) {
        auto* text = new OrviText(localized(key), style, ThemeColour::fixed(colour.rgba()), this);
        text->setAlignment(Qt::AlignHCenter);
        text->setWordWrap(true);
        accessibility::setHidden(text);
        column->addWidget(text);
        spoken << text->text();
    };
    addText("conversation_empty_title", OrviTextStyle::headlineSmall, colorFromARGB(OrviColour::text));
    if (!inaccessible) {
        addText("conversation_empty_body", OrviTextStyle::bodyLarge, colorFromARGB(OrviColour::muted));
    }
    column->addStretch();
    accessibility::setHidden(mascot);
    accessibility::setLabel(this, spoken.join(", "));
}

} // namespace orvi
