#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/Accounts/AccountProvider.h"
#include "Orvi/Accounts/LocalDataReset.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Outbox/OutboxScheduler.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Store/Preferences.h"
#include "OrviPlatform/Notifications/NotificationCenter.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace orvi {

// The services sign-out clears. Main thread.
class SignOutParts {
  public:
    virtual ~SignOutParts() = default;
    virtual QCoro::Task<bool> hasUnsentDrawings() = 0;
    // Asks the backend to stop pushing to this device; every failure is ignored.
    virtual QCoro::Task<void> clearPushToken(CancellationToken cancellation) = 0;
    virtual QCoro::Task<void> suspendSending() = 0;
    virtual void resumeSending() = 0;
    // False when the wipe of the rows and files failed; the other steps run either way.
    virtual QCoro::Task<bool> clearLocalData() = 0;
    virtual QCoro::Task<std::expected<void, APIError>> deleteAccountOnServer() = 0;
    virtual QCoro::Task<void> signOutProvider() = 0;
};

// The app's parts: the backend through the API client, the outbox and its scheduler (each absent
// without a backend or a database), the local data, the "orvi." preferences, the conversations and
// notes held in memory (absent without a data layer), the identity provider, the widget's data and
// the desktop's notifications (absent without a session bus).
class AppSignOutParts : public SignOutParts {
  public:
    AppSignOutParts(std::shared_ptr<APIClient> api, std::shared_ptr<Outbox> outbox,
                    std::shared_ptr<OutboxScheduler> scheduler, std::shared_ptr<LocalDataReset> reset,
                    Preferences preferences, std::shared_ptr<ConversationRepository> conversations,
                    std::shared_ptr<AccountProvider> provider, std::function<void()> eraseWidgetData = {},
                    std::function<void()> forgetSessionNotes = {},
                    NotificationCenter* notifications = nullptr);

    // Whether the outbox holds a row in any state; none without an outbox.
    QCoro::Task<bool> hasUnsentDrawings() override;
    QCoro::Task<void> clearPushToken(CancellationToken cancellation) override;
    QCoro::Task<void> suspendSending() override;
    void resumeSending() override;
    QCoro::Task<bool> clearLocalData() override;
    // The account at the backend, then its identity account.
    QCoro::Task<std::expected<void, APIError>> deleteAccountOnServer() override;
    QCoro::Task<void> signOutProvider() override;

  private:
    std::shared_ptr<APIClient> api_;
    std::shared_ptr<Outbox> outbox_;
    std::shared_ptr<OutboxScheduler> scheduler_;
    std::shared_ptr<LocalDataReset> reset_;
    Preferences preferences_;
    std::shared_ptr<ConversationRepository> conversations_;
    std::shared_ptr<AccountProvider> provider_;
    // Erases the widget's data and reloads its timelines; none where there is no widget.
    std::function<void()> eraseWidgetData_;
    // Empties the notes' tables of the signed-in session (its live notes, the revision formats).
    std::function<void()> forgetSessionNotes_;
    NotificationCenter* notifications_;
};

} // namespace orvi
