#pragma once

#include "Orvi/API/APIError.h"
#include "Orvi/Services/AdminRecords.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <expected>
#include <optional>
#include <string>

namespace orvi {

// Everything the staff console reads and changes. Main thread.
class AdminSource {
  public:
    virtual ~AdminSource() = default;

    // The signed-in person's staff role; none for someone who is not staff.
    virtual QCoro::Task<std::expected<std::optional<AdminRole>, APIError>> ownRole() = 0;
    virtual QCoro::Task<std::expected<AdminSummary, APIError>> summary() = 0;
    // One page of the people matching `query`; no cursor asks for the first page.
    virtual QCoro::Task<std::expected<AdminPage, APIError>>
    people(std::string query, std::optional<std::string> cursor, CancellationToken cancellation) = 0;
    // Gives the admin role (`admin` true) or takes it away.
    virtual QCoro::Task<std::expected<void, APIError>> setRole(EntityID<UserKind> id, bool admin) = 0;
};

} // namespace orvi
