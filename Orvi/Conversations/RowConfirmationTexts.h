#pragma once

#include "Orvi/Conversations/ConversationMenuRow.h"

#include <QString>

#include <optional>
#include <string>

namespace orvi {

// What the confirmation before a menu row's action says, in the app's language.
struct RowConfirmationTexts {
    QString title;
    QString message;
    QString confirm; // the confirming button's label

    // The texts of a row that asks first, naming the conversation by `screenTitle`; none for the
    // rows that act at once.
    static std::optional<RowConfirmationTexts> of(ConversationMenuRow row, const QString& screenTitle);

    friend bool operator==(const RowConfirmationTexts&, const RowConfirmationTexts&) = default;
};

// The conversation's name as the screen's texts use it: the menu's title, else the model's, else
// "conversation_fallback_title".
QString screenTitle(const std::optional<std::string>& menuTitle,
                    const std::optional<std::string>& modelTitle);

} // namespace orvi
