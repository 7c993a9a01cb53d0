#pragma once

#include "Orvi/API/NetworkExchange.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <optional>

class QNetworkAccessManager;

namespace orvi {

// The API's exchanges: credentials never follow a redirect off the API's origin, and no more of an
// answer is held than 8 MiB of a success or 4096 bytes of anything else; a larger body is dropped,
// refused at its head when its length is announced.
class OriginGuard {
  public:
    static constexpr qint64 successLimit = 8'388'608;
    static constexpr qint64 errorLimit = 4096;

    struct BoundedAnswer {
        int64_t status = 0;
        std::optional<QByteArray> body; // none when it was too large
    };
    using Result = std::expected<BoundedAnswer, APIError>;

    OriginGuard(QUrl origin, TransferTimeouts timeouts) : origin_(std::move(origin)), timeouts_(timeouts) {}

    const QUrl& origin() const { return origin_; }

    QCoro::Task<Result> read(QNetworkAccessManager& network, QNetworkRequest request, QByteArray verb,
                             std::optional<QByteArray> body, CancellationToken cancellation) const;

  private:
    QUrl origin_;
    TransferTimeouts timeouts_;
};

} // namespace orvi
