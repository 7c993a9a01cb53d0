#pragma once

#include "Orvi/Services/AdminSource.h"

#include <vector>

namespace orvi {

// The console of the fixture runs: three people held in memory, of whom the signed-in one has
// `myRole` and exactly one is the owner. It never touches the network and never fails; role changes
// last as long as it does. Main thread.
class FixtureAdmin : public AdminSource {
  public:
    explicit FixtureAdmin(AdminRole myRole);

    QCoro::Task<std::expected<std::optional<AdminRole>, APIError>> ownRole() override;
    QCoro::Task<std::expected<AdminSummary, APIError>> summary() override;
    QCoro::Task<std::expected<AdminPage, APIError>>
    people(std::string query, std::optional<std::string> cursor, CancellationToken cancellation) override;
    QCoro::Task<std::expected<void, APIError>> setRole(EntityID<UserKind> id, bool admin) override;

  private:
    AdminRole myRole_;
    std::vector<AdminPerson> everyone_;
};

} // namespace orvi
