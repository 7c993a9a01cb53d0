#include "Orvi/Admin/WorkerAdmin.h"

#include "Orvi/API/Bodies/AccountBodies.h"
#include "Orvi/Domain/CanonicalUUID.h"

namespace orvi {

namespace {

std::optional<AdminRole> staffRole(const std::optional<std::string>& raw) {
    return raw ? adminRoleFromRaw(*raw) : std::nullopt;
}

} // namespace

QCoro::Task<std::expected<std::optional<AdminRole>, APIError>> WorkerAdmin::ownRole() {
    const auto api = api_;
    auto profile = co_await api->send<api::ProfileDTO>(Endpoint::profile());
    if (!profile) {
        co_return std::unexpected(profile.error());
    }
    co_return staffRole(profile->role);
}

QCoro::Task<std::expected<AdminSummary, APIError>> WorkerAdmin::summary() {
    const auto api = api_;
    auto answer = co_await api->send<api::AdminSummaryDTO>(Endpoint::adminSummary());
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return AdminSummary{.role = answer->role == "OWNER" ? AdminRole::owner : AdminRole::admin,
                           .users = answer->users,
                           .usage = std::move(answer->usage)};
}

QCoro::Task<std::expected<AdminPage, APIError>>
WorkerAdmin::people(std::string query, std::optional<std::string> cursor, CancellationToken cancellation) {
    const auto api = api_;
    auto answer = co_await api->send<api::AdminUserPageDTO>(Endpoint::adminPeople(query, cursor),
                                                            std::move(cancellation));
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    AdminPage page{.people = {}, .nextCursor = std::move(answer->nextCursor)};
    for (auto& user : answer->users) {
        if (!canonicalUUIDString(user.userId)) {
            continue;
        }
        page.people.push_back({.id = EntityID<UserKind>(std::move(user.userId)),
                               .displayName = std::move(user.displayName),
                               .email = std::move(user.email),
                               .role = staffRole(user.role)});
    }
    co_return std::move(page);
}

QCoro::Task<std::expected<void, APIError>> WorkerAdmin::setRole(EntityID<UserKind> id, bool admin) {
    const auto api = api_;
    auto endpoint = Endpoint::setAdmin(id, admin);
    if (!endpoint) {
        co_return std::unexpected(endpoint.error());
    }
    auto sent = co_await api->send(std::move(*endpoint));
    if (!sent) {
        co_return std::unexpected(sent.error());
    }
    co_return std::expected<void, APIError>{};
}

} // namespace orvi
