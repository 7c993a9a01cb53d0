#include "Orvi/Conversations/RowConfirmationTexts.h"

#include "OrviPlatform/Resources/Localization.h"

namespace orvi {

std::optional<RowConfirmationTexts> RowConfirmationTexts::of(ConversationMenuRow row,
                                                             const QString& screenTitle) {
    const auto named = [&](const char* key) { return localizedFormat(key, {isolatedName(screenTitle)}); };
    switch (row) {
    case ConversationMenuRow::proposePartner:
        return RowConfirmationTexts{named("contacts_ask_partner_question"), named("contacts_proposal_body"),
                                    localized("contacts_send_proposal")};
    case ConversationMenuRow::removeFriend:
        return RowConfirmationTexts{named("conversation_remove_friend_title"),
                                    localized("conversation_remove_friend_body"),
                                    localized("home_remove_confirm")};
    case ConversationMenuRow::removePartner:
        return RowConfirmationTexts{named("conversation_remove_friend_title"),
                                    localized("conversation_remove_partner_body"),
                                    localized("home_remove_confirm")};
    case ConversationMenuRow::leaveGroup:
        return RowConfirmationTexts{named("home_leave_title"), localized("home_leave_body"),
                                    localized("home_leave_confirm")};
    case ConversationMenuRow::mute:
    case ConversationMenuRow::proposalSent:
    case ConversationMenuRow::viewMembers:
        return std::nullopt;
    }
    return std::nullopt;
}

QString screenTitle(const std::optional<std::string>& menuTitle,
                    const std::optional<std::string>& modelTitle) {
    if (menuTitle) {
        return QString::fromStdString(*menuTitle);
    }
    if (modelTitle) {
        return QString::fromStdString(*modelTitle);
    }
    return localized("conversation_fallback_title");
}

} // namespace orvi
