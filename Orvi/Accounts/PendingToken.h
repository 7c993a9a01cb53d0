#pragma once

#include "Orvi/API/APIError.h"
#include "Orvi/Concurrency/Latch.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <expected>
#include <optional>
#include <string>

namespace orvi {

using TokenResult = std::expected<std::string, APIError>;

// A token, or the failure to get one, that arrives once: the first `settle` wins and later ones are
// dropped. Any number of coroutines may wait for it, each ending on its own token. Main thread.
class PendingToken : public QObject {
    Q_OBJECT
  public:
    void settle(TokenResult result) {
        if (!outcome_) {
            outcome_ = std::move(result);
            // The waiters resume from the event loop, never inside the frame of whoever settled.
            QMetaObject::invokeMethod(this, &PendingToken::settled, Qt::QueuedConnection);
        }
    }
    // Settles as offline once `wait` has passed, unless the token came first; the timer goes with
    // this, so a token that came leaves nothing running.
    void expireAfter(std::chrono::milliseconds wait) {
        QTimer::singleShot(wait, this, [this] { settle(std::unexpected(APIError::offline())); });
    }
    const std::optional<TokenResult>& outcome() const { return outcome_; }

    // The outcome, once there is one; cancelled at once when `cancellation` is first, which leaves
    // the outcome to come for the other waiters.
    QCoro::Task<TokenResult> wait(CancellationToken cancellation) {
        if (!outcome_) {
            Latch came;
            connect(this, &PendingToken::settled, &came, &Latch::open);
            const bool settledFirst = co_await came.wait(std::move(cancellation));
            if (!settledFirst) {
                co_return std::unexpected(APIError::cancelled());
            }
        }
        // A copy for each waiter: QCoro moves from an lvalue given to co_return.
        co_return TokenResult(*outcome_);
    }

  Q_SIGNALS:
    void settled();

  private:
    std::optional<TokenResult> outcome_;
};

} // namespace orvi
