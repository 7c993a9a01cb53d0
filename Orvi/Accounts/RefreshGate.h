#pragma once

#include "Orvi/Accounts/PendingToken.h"
#include "Orvi/Domain/ContinuousClock.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

// Lets requests refused at the same moment share one forced token refresh: the first refusal starts
// it, refusals that arrive while it runs join it, and refusals of attempts that began before it
// ended take its token unless that very token was refused. What a refresh produced belongs to the
// session generation that ran it; a caller of another generation never receives it. A caller whose
// token is cancelled stops waiting at once; the refresh goes on for the others, and ends on the
// gate's own token when the gate goes. Main thread.
class RefreshGate {
  public:
    using Refresh = std::function<QCoro::Task<TokenResult>(CancellationToken)>;

    QCoro::Task<TokenResult> refresh(uint64_t generation, std::optional<std::string> rejected,
                                     ContinuousClock::time_point since, Refresh operation,
                                     CancellationToken cancellation);

  private:
    struct Last {
        uint64_t generation;
        ContinuousClock::time_point completed;
        std::string token;
    };
    struct Underway {
        uint64_t generation;
        std::shared_ptr<PendingToken> pending;
    };
    QCoro::Task<void> run(Underway underway, Refresh operation);

    std::optional<Last> last_;
    std::optional<Underway> underway_;
    TaskScope refreshes_;
};

} // namespace orvi
