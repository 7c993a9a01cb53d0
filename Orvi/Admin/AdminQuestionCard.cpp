#include "Orvi/Admin/AdminQuestionCard.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvi {

AdminQuestionCard::AdminQuestionCard(const std::string& displayName, bool admin, Actions actions,
                                     QWidget* parent)
    : SettingsCard(20, OrviColour::surface, {}, parent) {
    accessibility::setIdentifier(this, "admin.question");
    auto* items = layout::column(this, 12);
    items->setContentsMargins(16, 16, 16, 16);
    const QString name = QString::fromStdString(displayName);
    auto* question =
        layout::plainText(localizedFormat(admin ? "admin_make_admin_question" : "admin_unmake_admin_question",
                                          {isolatedName(name)}),
                          OrviTextStyle::titleMedium, ThemeColour::fixed(OrviColour::text));
    accessibility::setIdentifier(question, "admin.question.title");
    items->addWidget(question);
    if (admin) {
        items->addWidget(layout::plainText(localized("admin_make_admin_body"), OrviTextStyle::bodySmall,
                                           ThemeColour::fixed(OrviColour::muted)));
    }
    buttons_ = new QWidget;
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* cancel = new OrviSecondaryButton("common_cancel", false, QPixmap(), 16, std::move(actions.cancel));
    accessibility::setIdentifier(cancel, "admin.cancel");
    row->addWidget(cancel, 1);
    QAbstractButton* confirm = nullptr;
    if (admin) {
        confirm = primary_ =
            new OrviPrimaryButton("admin_make_admin", false, std::nullopt, std::move(actions.confirm));
    } else {
        confirm = new OrviDestructiveButton("admin_unmake_admin", std::move(actions.confirm));
    }
    accessibility::setIdentifier(confirm, "admin.confirm");
    row->addWidget(confirm, 1);
    items->addWidget(buttons_);
}

void AdminQuestionCard::setWorking(bool working) {
    buttons_->setEnabled(!working);
    if (primary_) {
        primary_->setLoading(working);
    }
}

} // namespace orvi
