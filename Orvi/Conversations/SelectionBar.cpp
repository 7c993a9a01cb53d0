#include "Orvi/Conversations/SelectionBar.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviIconButton.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/CountedText.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>

namespace orvi {

namespace {

QWidget* iconButton(OrviIcon icon, QColor tint, const QString& identifier, const char* label,
                    std::function<void()> action) {
    auto* button = new OrviIconButton(icon, 44, tint, std::move(action));
    accessibility::setIdentifier(button, identifier);
    accessibility::setLabel(button, localized(label));
    return button;
}

} // namespace

SelectionBar::SelectionBar(std::function<void()> stop, std::function<void()> remove, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(iconButton(OrviIcon::x, colorFromARGB(OrviColour::text), "conversation.stop-choosing",
                              "conversation_stop_choosing", std::move(stop)));
    count_ = new OrviText({}, OrviTextStyle::titleLarge, ThemeColour::fixed(OrviColour::text));
    accessibility::setIdentifier(count_, "conversation.selected-count");
    row->addWidget(count_, 1);
    row->addWidget(iconButton(OrviIcon::trash2, colorFromARGB(OrviColour::error),
                              "conversation.delete-selected", "conversation_delete_selected",
                              std::move(remove)));
}

void SelectionBar::setCount(int64_t count) {
    count_->setText(localizedCount("conversation_selected", count));
}

} // namespace orvi
