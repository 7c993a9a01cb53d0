#include "Orvi/Admin/AdminSummaryCards.h"

#include "Orvi/DesignSystem/OrviLayout.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/SettingsCard.h"
#include "OrviCore/Usage/UsageKeys.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QBoxLayout>

namespace orvi {

namespace {

int64_t counter(const api::UsageTotalsDTO& usage, std::string_view name) {
    const auto found = usage.counters.find(std::string(name));
    return found == usage.counters.end() ? 0 : found->second;
}

QString number(int64_t value) {
    return QString::number(value);
}

// A card padded 20 points, its children read together as `identifier`.
SettingsCard* summaryCard(const QString& identifier, const QStringList& spoken) {
    auto* card = new SettingsCard(20, OrviColour::surface);
    accessibility::setIdentifier(card, identifier);
    accessibility::setLabel(card, spoken.join(", "));
    return card;
}

} // namespace

QStringList adminUsageLines(const api::UsageTotalsDTO& usage) {
    return {localizedFormat("admin_usage_title", {number(usage.days)}),
            localizedFormat("admin_usage_sharing",
                            {number(usage.sharingUsers), number(usage.android), number(usage.ios)}),
            localizedFormat("admin_usage_activity", {number(counter(usage, UsageCounter::sessions)),
                                                     number(counter(usage, UsageCounter::appSeconds) / 3600),
                                                     number(counter(usage, UsageCounter::notesPosted)),
                                                     number(counter(usage, UsageCounter::strokes))})};
}

QWidget* adminUsersCard(int64_t users) {
    auto* card = summaryCard("admin.counters", {number(users), localized("admin_users")});
    auto* tile = layout::column(card, 2);
    tile->setContentsMargins(20, 20, 20, 20);
    auto* count =
        new OrviText(number(users), OrviTextStyle::headlineMedium, ThemeColour::fixed(OrviColour::text));
    count->setAlignment(Qt::AlignCenter);
    tile->addWidget(count);
    auto* label = new OrviText(localized("admin_users"), OrviTextStyle::bodySmall,
                               ThemeColour::fixed(OrviColour::muted));
    label->setAlignment(Qt::AlignCenter);
    tile->addWidget(label);
    return card;
}

QWidget* adminUsageCard(const api::UsageTotalsDTO& usage) {
    const QStringList lines = adminUsageLines(usage);
    auto* card = summaryCard("admin.usage", lines);
    auto* items = layout::column(card, 6);
    items->setContentsMargins(20, 20, 20, 20);
    items->addWidget(
        layout::plainText(lines[0], OrviTextStyle::titleMedium, ThemeColour::fixed(OrviColour::text)));
    items->addWidget(
        layout::plainText(lines[1], OrviTextStyle::bodyMedium, ThemeColour::fixed(OrviColour::muted)));
    items->addWidget(
        layout::plainText(lines[2], OrviTextStyle::bodyMedium, ThemeColour::fixed(OrviColour::muted)));
    return card;
}

} // namespace orvi
