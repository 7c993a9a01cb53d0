#pragma once

#include "Orvi/API/Bodies/AdminBodies.h"
#include "Orvi/Domain/AdminRole.h"
#include "Orvi/Domain/EntityID.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// One person of the console's list; `role` is absent for someone who is not staff.
struct AdminPerson {
    EntityID<UserKind> id;
    std::string displayName;
    std::optional<std::string> email;
    std::optional<AdminRole> role;

    friend bool operator==(const AdminPerson&, const AdminPerson&) = default;
};

// The service as the signed-in staff member sees it: their own role, the number of accounts and
// the shared usage totals when the server sends them.
struct AdminSummary {
    AdminRole role = AdminRole::admin;
    int64_t users = 0;
    std::optional<api::UsageTotalsDTO> usage;

    friend bool operator==(const AdminSummary&, const AdminSummary&) = default;
};

// One page of the people search; `nextCursor` is absent on the last page.
struct AdminPage {
    std::vector<AdminPerson> people;
    std::optional<std::string> nextCursor;

    friend bool operator==(const AdminPage&, const AdminPage&) = default;
};

} // namespace orvi
