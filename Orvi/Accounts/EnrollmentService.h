#pragma once

#include "Orvi/Accounts/AccountProvider.h"
#include "Orvi/Accounts/EnrollmentTransport.h"
#include "Orvi/Accounts/InstallationEnroller.h"
#include "Orvi/Accounts/LocalDataReset.h"
#include "Orvi/Accounts/SessionStore.h"
#include "Orvi/Services/IdentityKeySource.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <memory>
#include <optional>
#include <string>

namespace orvi {

// Enrols this installation for the signed-in account: registers its identifier, its identity key's
// public half, the device name and the person's name, and records the backend's user and device in
// the session store. A different account than the one whose data is here wipes that data first. An
// enrollment that raced with a sign-out or an account switch records nothing. An enrollment holds
// the service's scope while it runs: the service's going cancels its wait for the identity token
// and waits for it to end. Main thread.
class EnrollmentService : public InstallationEnroller {
  public:
    EnrollmentService(std::shared_ptr<AccountProvider> provider,
                      std::shared_ptr<EnrollmentTransport> transport,
                      std::shared_ptr<IdentityKeySource> identityKey, std::shared_ptr<SessionStore> session,
                      std::shared_ptr<LocalDataReset> localData, std::optional<std::string> deviceName);

    QCoro::Task<AccountResult<void>> enroll(bool forceRefresh) override;
    QCoro::Task<bool> isEnrolled() override;
    QCoro::Task<bool> needsReauthentication() override;

  private:
    // A new installation identifier, stored before it is sent.
    std::expected<std::string, StorageError> freshInstallationID();
    api::EnrollmentRequestDTO request(const std::string& installationID, const std::string& publicKey,
                                      const std::optional<std::string>& displayName) const;

    std::shared_ptr<AccountProvider> provider_;
    std::shared_ptr<EnrollmentTransport> transport_;
    std::shared_ptr<IdentityKeySource> identityKey_;
    std::shared_ptr<SessionStore> session_;
    std::shared_ptr<LocalDataReset> localData_;
    std::optional<std::string> deviceName_;
    TaskScope calls_;
};

} // namespace orvi
