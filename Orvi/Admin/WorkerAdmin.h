#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/Services/AdminSource.h"

#include <memory>

namespace orvi {

// The console over the backend: one request per operation, its answer read into the console's
// records. A person whose id is not canonical is left out of a page; an unknown role text is no
// role for a person and the admin role for the summary. Failures pass on as the client's errors.
class WorkerAdmin : public AdminSource {
  public:
    explicit WorkerAdmin(std::shared_ptr<APIClient> api) : api_(std::move(api)) {}

    QCoro::Task<std::expected<std::optional<AdminRole>, APIError>> ownRole() override;
    QCoro::Task<std::expected<AdminSummary, APIError>> summary() override;
    QCoro::Task<std::expected<AdminPage, APIError>>
    people(std::string query, std::optional<std::string> cursor, CancellationToken cancellation) override;
    QCoro::Task<std::expected<void, APIError>> setRole(EntityID<UserKind> id, bool admin) override;

  private:
    std::shared_ptr<APIClient> api_;
};

} // namespace orvi
