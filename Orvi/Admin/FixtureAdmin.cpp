#include "Orvi/Admin/FixtureAdmin.h"

#include <QString>

#include <algorithm>

namespace orvi {

FixtureAdmin::FixtureAdmin(AdminRole myRole) : myRole_(myRole) {
    everyone_ = {
        {EntityID<UserKind>("00000000-0000-4000-8000-00000000000a"), "Robin Fixture", "robin@orvi.test",
         myRole},
        {EntityID<UserKind>("00000000-0000-4000-8000-0000000000b1"), "Sam Rivers", "sam@orvi.test",
         std::nullopt},
        {EntityID<UserKind>("00000000-0000-4000-8000-0000000000b2"), "Alex Moreau", "alex@orvi.test",
         myRole == AdminRole::admin ? std::optional(AdminRole::owner) : std::nullopt},
    };
}

QCoro::Task<std::expected<std::optional<AdminRole>, APIError>> FixtureAdmin::ownRole() {
    co_return std::optional(myRole_);
}

QCoro::Task<std::expected<AdminSummary, APIError>> FixtureAdmin::summary() {
    co_return AdminSummary{
        .role = myRole_, .users = static_cast<int64_t>(everyone_.size()), .usage = std::nullopt};
}

QCoro::Task<std::expected<AdminPage, APIError>>
FixtureAdmin::people(std::string query, std::optional<std::string>, CancellationToken) {
    const QString wanted = QString::fromStdString(query);
    AdminPage page;
    std::ranges::copy_if(everyone_, std::back_inserter(page.people), [&](const AdminPerson& person) {
        return QString::fromStdString(person.displayName).contains(wanted, Qt::CaseInsensitive);
    });
    co_return std::move(page);
}

QCoro::Task<std::expected<void, APIError>> FixtureAdmin::setRole(EntityID<UserKind> id, bool admin) {
    const auto person = std::ranges::find(everyone_, id, &AdminPerson::id);
    if (person != everyone_.end()) {
        person->role = admin ? std::optional(AdminRole::admin) : std::nullopt;
    }
    co_return std::expected<void, APIError>{};
}

} // namespace orvi
