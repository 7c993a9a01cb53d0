#pragma once

#include "Orvi/API/RequestAuthorizer.h"
#include "Orvi/Accounts/AccountProvider.h"
#include "Orvi/Accounts/RefreshGate.h"
#include "Orvi/Accounts/SessionStore.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <chrono>
#include <memory>

namespace orvi {

// Hands the API client the identity token and this device's identifier for each protected request,
// with the session generation they belong to. Refuses at once while the session must be set up
// again, bounds each wait for a token, shares one forced refresh among requests refused together,
// and marks the session for re-authentication when the identity behind it is gone. Main thread.
class SessionAuthorizer : public RequestAuthorizer {
  public:
    static constexpr std::chrono::seconds standardTokenWait{20};

    SessionAuthorizer(std::shared_ptr<AccountProvider> provider, std::shared_ptr<SessionStore> session,
                      std::chrono::milliseconds tokenWait = standardTokenWait);

    QCoro::Task<std::expected<RequestGrant, APIError>> authorization(std::optional<std::string> refusedToken,
                                                                     ContinuousClock::time_point start,
                                                                     CancellationToken cancellation) override;
    int64_t generation() const override;
    void deviceRejected(int64_t generation) override;

    // The failure of a token fetch as the API client reports it.
    static APIError apiError(const AccountFailure& failure);

  private:
    QCoro::Task<TokenResult> token(bool forceRefresh, uint64_t generation, CancellationToken cancellation);
    void requireReauthentication(uint64_t generation);

    std::shared_ptr<AccountProvider> provider_;
    std::shared_ptr<SessionStore> session_;
    std::chrono::milliseconds tokenWait_;
    RefreshGate gate_;
    // Token calls, which end with the provider's own time limit or when the authoriser goes.
    TaskScope fetches_;
};

} // namespace orvi
