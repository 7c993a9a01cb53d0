#pragma once

#include <QString>

namespace orvi {

// What the confirmation before deleting chosen notes says, in the app's language.
struct DeleteConfirmationTexts {
    QString title;
    QString message;
    // The confirming button's label.
    QString confirm;

    friend bool operator==(const DeleteConfirmationTexts&, const DeleteConfirmationTexts&) = default;
};

} // namespace orvi
