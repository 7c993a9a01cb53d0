#include "Orvi/Settings/DevicesSection.h"

#include "Orvi/Accounts/SignOut.h"
#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviIcon.h"
#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviSpinner.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SettingsCard.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QHBoxLayout>

namespace orvi {

QString DevicesSection::deviceLabel(const DeviceSummary& device) {
    if (device.name && !device.name->empty()) {
        return QString::fromStdString(*device.name);
    }
    return localized("settings_android_phone");
}

DevicesSection::DevicesSection(SettingsModel& model, std::shared_ptr<SignOut> signOut,
                               std::function<void()> askSignOut, QWidget* parent)
    : QWidget(parent), model_(model), signOut_(std::move(signOut)), askSignOut_(std::move(askSignOut)) {
    layout::column(this);
    follow(&model_, this, [this] { rebuild(); });
    if (signOut_) {
        connect(signOut_.get(), &ObservableObject::changed, this, [this] { rebuild(); });
    }
}

void DevicesSection::rebuild() {
    delete content_;
    content_ = new QWidget;
    auto* items = layout::column(content_);
    const auto& devices = model_.devices();
    const bool hasCurrent = std::ranges::any_of(devices, &DeviceSummary::current);
    if (signOut_ && !hasCurrent) {
        auto* action = new OrviTextAction("settings_sign_out", askSignOut_);
        accessibility::setIdentifier(action, "settings.sign-out");
        items->addWidget(action, 0, Qt::AlignLeft);
        items->addSpacing(8);
    }
    auto* card = new SettingsCard(20, OrviColour::surface);
    auto* rows = layout::column(card);
    rows->setContentsMargins(20, 8, 20, 8);
    if (!devices.empty()) {
        bool first = true;
        bool signOutShown = false;
        for (const DeviceSummary& device : devices) {
            if (!first) {
                rows->addWidget(layout::dividerLine());
            }
            first = false;
            auto* row = new QWidget;
            row->setMinimumHeight(88);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(16);
            auto* badge = new SettingsCard(26, OrviColour::raisedSurface);
            badge->setFixedSize(52, 52);
            auto* icon = new Label({}, badge);
            icon->setPixmap(iconImage(OrviIcon::monitor, QColor::fromRgba(OrviColour::muted), QSize(24, 24)));
            icon->setGeometry(14, 14, 24, 24);
            accessibility::setHidden(badge);
            line->addWidget(badge);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            const QString label = deviceLabel(device);
            texts->addWidget(layout::text(device.current ? localized("settings_this_phone") : label,
                                          OrviTextStyle::titleMedium, OrviColour::text));
            if (device.current) {
                texts->addWidget(layout::text(label, OrviTextStyle::bodyMedium, OrviColour::muted));
            }
            line->addLayout(texts, 1);
            accessibility::setIdentifier(row, device.current ? "settings.device.current" : "settings.device");
            accessibility::setLabel(row,
                                    device.current ? localized("settings_this_phone") + ", " + label : label);
            if (device.current && signOut_ && !signOutShown) {
                signOutShown = true;
                if (signOut_->running()) {
                    auto* spinner = new OrviSpinner(22, QColor::fromRgba(OrviColour::error));
                    auto* frame = new QWidget;
                    frame->setFixedSize(44, 44);
                    auto* centred = new QHBoxLayout(frame);
                    centred->setContentsMargins(0, 0, 0, 0);
                    centred->addWidget(spinner, 0, Qt::AlignCenter);
                    accessibility::setIdentifier(frame, "settings.signing-out");
                    line->addWidget(frame);
                } else {
                    auto* button = new OrviDestructiveTextAction(
                        "settings_sign_out", askSignOut_, {.minimumHeight = 44, .horizontalPadding = 8});
                    accessibility::setIdentifier(button, "settings.sign-out");
                    line->addWidget(button);
                }
            }
            rows->addWidget(row);
        }
    } else if (model_.loading()) {
        for (int bar = 0; bar < 2; ++bar) {
            rows->addSpacing(8);
            rows->addWidget(layout::placeholderBar(0, 56));
            rows->addSpacing(8);
        }
    } else {
        auto* failed =
            layout::text(localized("settings_devices_failed"), OrviTextStyle::bodyLarge, OrviColour::muted);
        rows->addSpacing(16);
        rows->addWidget(failed);
        rows->addSpacing(16);
    }
    items->addWidget(card);
    layout()->addWidget(content_);
}

} // namespace orvi
