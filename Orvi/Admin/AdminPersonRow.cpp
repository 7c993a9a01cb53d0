#include "Orvi/Admin/AdminPersonRow.h"

#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orvi {

namespace {

// The staff role in the accent colour, outlined by a capsule.
class RoleBadge : public OrviText {
  public:
    explicit RoleBadge(AdminRole role)
        : OrviText(localized(role == AdminRole::owner ? "admin_role_owner" : "admin_role_admin"),
                   OrviTextStyle::labelSmall, ThemeColour::fixed(OrviColour::accent)) {
        setContentsMargins(8, 2, 8, 2);
        setAlignment(Qt::AlignCenter);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        OrviText::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(OrviColour::accent), 1));
        const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(outline, outline.height() / 2, outline.height() / 2);
    }
};

} // namespace

AdminPersonRow::AdminPersonRow(const AdminPerson& person, std::function<void()> tap, QWidget* parent)
    : SettingsCard(16, OrviColour::surface, std::move(tap), parent) {
    const QString name = QString::fromStdString(person.displayName);
    accessibility::setIdentifier(this, "admin.person." + QString::fromStdString(person.id.rawValue));
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(14, 12, 14, 12);
    lines->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* shownName =
        layout::plainText(name, OrviTextStyle::titleMedium, ThemeColour::fixed(OrviColour::text));
    top->addWidget(shownName, 1);
    QStringList spoken{name};
    if (person.role) {
        auto* badge = new RoleBadge(*person.role);
        accessibility::setIdentifier(badge, "admin.badge");
        top->addWidget(badge, 0, Qt::AlignVCenter);
        spoken << badge->text();
    }
    lines->addLayout(top);
    if (person.email) {
        const QString email = QString::fromStdString(*person.email);
        lines->addWidget(layout::plainText(email, OrviTextStyle::bodySmall, OrviColour::dimmedAdaptive));
        spoken << email;
    }
    for (auto* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setText(name);
    accessibility::setLabel(this, spoken.join(", "));
}

} // namespace orvi
