#include "Orvi/Live/LocalInviteAlerts.h"

#include "OrviPlatform/Resources/Localization.h"

namespace orvi {

namespace {

// Whether `userInfo` holds `value` as text under `key`; a value of another type does not match.
bool holdsText(const QJsonObject& userInfo, const char* key, const std::string& value) {
    const QJsonValue held = userInfo.value(QLatin1String(key));
    return held.isString() && held.toString().toStdString() == value;
}

void removeWhere(NotificationCenter& centre, const std::vector<DeliveredNotification>& delivered,
                 const std::function<bool(const DeliveredNotification&)>& matches) {
    QStringList identifiers;
    for (const DeliveredNotification& notification : delivered) {
        if (matches(notification)) {
            identifiers.push_back(notification.identifier);
        }
    }
    if (!identifiers.isEmpty()) {
        centre.removeDeliveredNotifications(identifiers);
    }
}

} // namespace

NotificationRequest LocalInviteAlerts::alertOf(const PendingLiveInvite& invite) {
    const QString name = invite.fromDisplayName.empty() ? localized("common_someone")
                                                        : QString::fromStdString(invite.fromDisplayName);
    const QJsonObject userInfo{{"eventType", "LIVE_INVITE"},
                               {"inviteId", QString::fromStdString(invite.inviteId)},
                               {"conversationId", QString::fromStdString(invite.conversationId)},
                               {"noteId", QString::fromStdString(invite.noteId)},
                               {"roomId", QString::fromStdString(invite.roomId)},
                               {"senderUserId", QString::fromStdString(invite.fromUserId)},
                               {"senderDisplayName", name},
                               {"expiresAt", QString::number(invite.expiresAtMillis)}};
    return {QString::fromStdString(invite.inviteId),
            {.title = localizedFormat("notif_live_invite_title",
                                      {invite.fromDisplayName.empty() ? name : isolatedName(name)}),
             .body = localized("notif_live_invite_body"),
             .sound = true,
             .timeSensitive = true,
             .userInfo = userInfo}};
}

void LocalInviteAlerts::raise(const PendingLiveInvite& invite) {
    tasks_.start(centre().add(alertOf(invite)));
}

void LocalInviteAlerts::withdraw(const std::string& inviteId) {
    centre().removePendingNotificationRequests({QString::fromStdString(inviteId)});
    // The alert itself, and the pushes of the same invitation under the identifiers the relay gave.
    removeWhere(centre(), centre().deliveredNotifications(), [&](const DeliveredNotification& notification) {
        return notification.identifier.toStdString() == inviteId ||
               holdsText(notification.userInfo, "inviteId", inviteId);
    });
}

void LocalInviteAlerts::removeReplyReminders(const std::vector<DeliveredNotification>& delivered,
                                             const std::string& conversationId) {
    removeWhere(centre(), delivered, [&](const DeliveredNotification& notification) {
        return holdsText(notification.userInfo, "eventType", "REPLY_REMINDER") &&
               holdsText(notification.userInfo, "conversationId", conversationId);
    });
}

} // namespace orvi
