#include "Orvi/Conversations/ConversationHeader.h"

#include "Orvi/DesignSystem/OrviBackButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviIconButton.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QLabel>

namespace orvi {

namespace {

QWidget* iconButton(OrviIcon icon, const QString& identifier, const char* label,
                    std::function<void()> action) {
    auto* button = new OrviIconButton(icon, 44, colorFromARGB(OrviColour::text), std::move(action));
    accessibility::setIdentifier(button, identifier);
    accessibility::setLabel(button, localized(label));
    return button;
}

} // namespace

ConversationHeader::ConversationHeader(std::function<void()> back, std::function<void()> menu,
                                       QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new OrviBackButton("conversation.back", OrviColour::text, std::move(back)));
    row->addStretch(1);
    title_ = new OrviText({}, OrviTextStyle::titleLarge, ThemeColour::fixed(OrviColour::text));
    title_->setSingleLine(1);
    accessibility::setIdentifier(title_, "conversation.title");
    accessibility::setHeader(title_);
    row->addWidget(title_);
    auto* heart = new QLabel;
    heart->setPixmap(iconImage(OrviIcon::heartFilled, colorFromARGB(OrviColour::heart), QSize(18, 18)));
    heart->setFixedSize(18, 18);
    accessibility::setLabel(heart, localized("conversation_partner"));
    heart_ = heart;
    row->addWidget(heart_);
    row->addStretch(1);
    if (menu) {
        row->addWidget(
            iconButton(OrviIcon::ellipsis, "conversation.menu", "conversation_menu", std::move(menu)));
    } else {
        row->addSpacing(44);
    }
    set({}, false);
}

void ConversationHeader::set(const QString& title, bool partner) {
    title_->setText(title);
    heart_->setVisible(partner);
}

} // namespace orvi
