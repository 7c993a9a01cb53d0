#include "Orvi/Admin/AdminQuestionCard.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Shapes.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orvi {

namespace {

// The red pill that takes the admin role away: white text, at least 56 points high.
class RemoveRoleButton : public QAbstractButton {
  public:
    explicit RemoveRoleButton(std::function<void()> action) {
        setText(localized("admin_unmake_admin"));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(56);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
    QSize sizeHint() const override {
        const QSize shown = QFontMetrics(labelFont()).size(Qt::TextSingleLine, text());
        return {shown.width() + 48, std::max(56, shown.height() + 16)};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? (isDown() ? 0.75 : 1) : 0.4);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 28), QColor::fromRgba(OrviColour::error));
        painter.setFont(labelFont());
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

  private:
    static QFont labelFont() { return fontOf(OrviTextStyle::labelLarge); }
};

} // namespace

AdminQuestionCard::AdminQuestionCard(const std::string& displayName, bool admin, Actions actions,
                                     QWidget* parent)
    : SettingsCard(20, OrviColour::surface, {}, parent) {
    accessibility::setIdentifier(this, "admin.question");
    auto* items = layout::column(this, 12);
    items->setContentsMargins(16, 16, 16, 16);
    const QString name = QString::fromStdString(displayName);
    auto* question = layout::plainText(
        localizedFormat(admin ? "admin_make_admin_question" : "admin_unmake_admin_question", {name}),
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
        confirm = new RemoveRoleButton(std::move(actions.confirm));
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
