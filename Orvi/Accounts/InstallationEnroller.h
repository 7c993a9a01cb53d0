#pragma once

#include "Orvi/Accounts/AccountFailure.h"

#include <QCoroTask>

namespace orvi {

// Registers this installation with the backend for the signed-in account and records the enrollment.
class InstallationEnroller {
  public:
    virtual ~InstallationEnroller() = default;

    // `forceRefresh` goes to the provider's identity token, so a just-verified address is in it.
    virtual QCoro::Task<AccountResult<void>> enroll(bool forceRefresh) = 0;
    // An enrollment is recorded and no re-authentication is pending.
    virtual QCoro::Task<bool> isEnrolled() = 0;
    virtual QCoro::Task<bool> needsReauthentication() = 0;
};

// The enroller of an app without a backend environment.
class PendingInstallationEnroller : public InstallationEnroller {
  public:
    QCoro::Task<AccountResult<void>> enroll(bool) override {
        co_return std::unexpected(DomainError::service(503, "AUTH_UNAVAILABLE"));
    }
    QCoro::Task<bool> isEnrolled() override { co_return false; }
    QCoro::Task<bool> needsReauthentication() override { co_return false; }
};

} // namespace orvi
