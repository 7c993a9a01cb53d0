#pragma once

#include "Orvi/API/APIError.h"
#include "Orvi/Domain/ContinuousClock.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace orvi {

// What the session hands out for one protected request.
struct RequestGrant {
    std::string token;      // sent as "Authorization: Bearer <token>"
    std::string deviceID;   // sent as "X-Device-Id"
    int64_t generation = 0; // of the session that issued them

    friend bool operator==(const RequestGrant&, const RequestGrant&) = default;
};

// The API client's way to the signed-in session.
class RequestAuthorizer {
  public:
    virtual ~RequestAuthorizer() = default;

    // A grant for a request that began at `start`; given the token the server just refused, one
    // issued after `start` or freshly refreshed. Ends cancelled at once when `cancellation` is.
    virtual QCoro::Task<std::expected<RequestGrant, APIError>>
    authorization(std::optional<std::string> refusedToken, ContinuousClock::time_point start,
                  CancellationToken cancellation) = 0;
    // The session generation now.
    virtual int64_t generation() const = 0;
    // The server refused the device or account of a request authorised under `generation`.
    virtual void deviceRejected(int64_t generation) = 0;
};

} // namespace orvi
