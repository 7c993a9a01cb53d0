#pragma once

#include "Orvi/Live/LiveInviteCenter.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/Notifications/NotificationCenter.h"

#include <string>
#include <vector>

namespace orvi {

// The app's own notifications for live invitations, and the clearing of reply reminders. An
// invitation's alert carries the same user info as its push, so that a tap on either is routed
// alike; withdrawing it takes back the alert, also one still on its way to the notification server,
// and the pushes of that invitation the desktop still shows. Requests and removals are not followed
// up: their failures go unseen. Main thread.
class LocalInviteAlerts : public LiveInviteSurface {
  public:
    // The session bus's centre until the launch hands over the app's.
    LocalInviteAlerts() = default;

    void useCentre(NotificationCenter& centre) { centre_ = &centre; }
    NotificationCenter& centre() const { return centre_ ? *centre_ : NotificationCenter::current(); }

    // The alert of an invitation, titled with its sender's name or "Someone".
    static NotificationRequest alertOf(const PendingLiveInvite& invite);

    void raise(const PendingLiveInvite& invite) override;
    void withdraw(const std::string& inviteId) override;
    // Removes, among `delivered`, the reply reminders of the conversation.
    void removeReplyReminders(const std::vector<DeliveredNotification>& delivered,
                              const std::string& conversationId);

  private:
    NotificationCenter* centre_ = nullptr;
    TaskScope tasks_;
};

} // namespace orvi
