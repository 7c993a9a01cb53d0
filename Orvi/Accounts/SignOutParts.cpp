#include "Orvi/Accounts/SignOutParts.h"

#include "Orvi/Accounts/IdentityLog.h"

namespace orvi {

AppSignOutParts::AppSignOutParts(std::shared_ptr<APIClient> api, std::shared_ptr<Outbox> outbox,
                                 std::shared_ptr<OutboxScheduler> scheduler,
                                 std::shared_ptr<LocalDataReset> reset, Preferences preferences,
                                 std::shared_ptr<ConversationRepository> conversations,
                                 std::shared_ptr<AccountProvider> provider,
                                 std::function<void()> eraseWidgetData,
                                 std::function<void()> forgetSessionNotes, NotificationCenter* notifications)
    : api_(std::move(api)), outbox_(std::move(outbox)), scheduler_(std::move(scheduler)),
      reset_(std::move(reset)), preferences_(std::move(preferences)),
      conversations_(std::move(conversations)), provider_(std::move(provider)),
      eraseWidgetData_(std::move(eraseWidgetData)), forgetSessionNotes_(std::move(forgetSessionNotes)),
      notifications_(notifications) {}

QCoro::Task<bool> AppSignOutParts::hasUnsentDrawings() {
    if (!outbox_) {
        co_return false;
    }
    co_return co_await outbox_->hasPendingRows();
}

QCoro::Task<void> AppSignOutParts::suspendSending() {
    if (scheduler_) {
        co_await scheduler_->suspend();
    }
}

void AppSignOutParts::resumeSending() {
    if (scheduler_) {
        scheduler_->resume();
    }
}

QCoro::Task<void> AppSignOutParts::clearPushToken(CancellationToken cancellation) {
    if (api_) {
        // Named: g++ 12 destroys a temporary argument of a coroutine call twice.
        Endpoint clear = Endpoint::clearPushToken();
        (void)co_await api_->send(std::move(clear), std::move(cancellation));
    }
}

QCoro::Task<bool> AppSignOutParts::clearLocalData() {
    const auto wiped = co_await reset_->wipeLocalData();
    (void)preferences_.reset();
    if (notifications_) {
        notifications_->removeAllDeliveredNotifications();
        notifications_->removeAllPendingNotificationRequests();
    }
    if (eraseWidgetData_) {
        eraseWidgetData_();
    }
    if (forgetSessionNotes_) {
        forgetSessionNotes_();
    }
    if (conversations_) {
        conversations_->reset();
    }
    co_return wiped.has_value();
}

QCoro::Task<std::expected<void, APIError>> AppSignOutParts::deleteAccountOnServer() {
    if (!api_) {
        // The account would stay on the server while the device forgets it.
        co_return std::unexpected(APIError::unknown());
    }
    Endpoint remove = Endpoint::deleteAccount();
    CancellationToken uncancelled;
    const auto deleted = co_await api_->send(std::move(remove), std::move(uncancelled));
    if (!deleted) {
        co_return std::unexpected(deleted.error());
    }
    // The sign-in goes with the account: left behind, the same e-mail and password would sign in
    // again and make a new, empty account. The backend's account is gone already, so a refusal
    // here cannot undo the deletion; it is logged and the device forgets the account all the same.
    if (provider_) {
        if (const auto forgotten = co_await provider_->deleteUser(); !forgotten) {
            qCWarning(identityLog, "The identity account could not be deleted");
        }
    }
    co_return std::expected<void, APIError>{};
}

QCoro::Task<void> AppSignOutParts::signOutProvider() {
    if (provider_) {
        co_await provider_->signOut();
    }
}

} // namespace orvi
