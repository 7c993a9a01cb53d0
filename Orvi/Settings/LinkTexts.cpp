#include "Orvi/Settings/LinkTexts.h"

#include "Orvi/DesignSystem/LinkExpiryText.h"
#include "OrviPlatform/Resources/Localization.h"

#include <QLocale>

namespace orvi {

QString linkUsageText(int64_t acceptanceCount) {
    if (acceptanceCount == 0) {
        return localized("links_not_used");
    }
    return localizedFormat("links_joined", {QLocale().toString(static_cast<qlonglong>(acceptanceCount))});
}

QString linkStatusText(const InvitationSummary& link, const QDateTime& now) {
    return localizedFormat("links_status",
                           {linkUsageText(link.acceptanceCount), linkExpiryText(link.expiresAt, now)});
}

} // namespace orvi
