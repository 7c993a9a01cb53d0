#pragma once

#include "Orvi/Admin/AdminModel.h"
#include "Orvi/Concurrency/Latch.h"
#include "tests/Orvi/Invites/FakeInvitations.h"

#include <QCoreApplication>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvi::testing {

inline AdminPerson adminPerson(const std::string& suffix, std::string name,
                               std::optional<AdminRole> role = std::nullopt) {
    std::string email = name + "@orvi.test";
    return {EntityID<UserKind>("00000000-0000-4000-8000-0000000000" + suffix), std::move(name),
            std::move(email), role};
}

// A console source whose answers the test sets: pages by query and cursor ("" for none). Every call
// is logged and can be gated; a search's cancel is remembered.
class FakeAdminSource : public AdminSource, public Gates {
  public:
    std::expected<std::optional<AdminRole>, APIError> role = std::optional(AdminRole::owner);
    std::expected<AdminSummary, APIError> summaryAnswer = AdminSummary{AdminRole::owner, 3, std::nullopt};
    std::map<std::pair<std::string, std::string>, std::expected<AdminPage, APIError>> pages;
    std::expected<void, APIError> setRoleAnswer = {};
    // The query and cursor of each people request, in order.
    std::vector<std::pair<std::string, std::string>> requests;
    std::vector<std::pair<std::string, bool>> roleChanges;
    int cancelledRequests = 0;

    QCoro::Task<std::expected<std::optional<AdminRole>, APIError>> ownRole() override {
        co_await pass("role");
        co_return role;
    }
    QCoro::Task<std::expected<AdminSummary, APIError>> summary() override {
        co_await pass("summary");
        co_return summaryAnswer;
    }
    QCoro::Task<std::expected<AdminPage, APIError>>
    people(std::string query, std::optional<std::string> cursor, CancellationToken cancellation) override {
        std::pair<std::string, std::string> key{query, cursor.value_or("")};
        requests.push_back(key);
        const std::string call = "people " + query + " " + key.second;
        co_await pass(call);
        if (cancellation.isCancelled()) {
            ++cancelledRequests;
            co_return std::unexpected(APIError::cancelled());
        }
        const auto found = pages.find(key);
        co_return found == pages.end() ? std::expected<AdminPage, APIError>(AdminPage{}) : found->second;
    }
    QCoro::Task<std::expected<void, APIError>> setRole(EntityID<UserKind> id, bool admin) override {
        roleChanges.emplace_back(id.rawValue, admin);
        co_await pass("setRole");
        co_return setRoleAnswer;
    }
};

// A clock that moves only when the test moves it; a cancelled sleep ends at once. A sleep still
// waiting when the clock goes is cancelled then, so that the work waiting on it ends with its test.
class ManualClock {
  public:
    ManualClock() = default;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    ~ManualClock() {
        for (const auto& sleeper : sleepers_) {
            sleeper.token.cancel();
        }
        QCoreApplication::sendPostedEvents();
    }
    AdminModel::Sleep sleep() {
        return [this](std::chrono::milliseconds duration,
                      CancellationToken token) -> QCoro::Task<std::expected<void, CancellationError>> {
            auto wake = std::make_shared<Latch>();
            sleepers_.push_back({now_ + duration, wake, token});
            const auto registration = token.onCancel([wake] {
                QMetaObject::invokeMethod(
                    wake.get(), [wake] { wake->open(); }, Qt::QueuedConnection);
            });
            co_await wake->wait();
            if (token.isCancelled()) {
                co_return std::unexpected(CancellationError{});
            }
            co_return std::expected<void, CancellationError>{};
        };
    }
    void advance(std::chrono::milliseconds by) {
        now_ += by;
        for (auto& sleeper : sleepers_) {
            if (sleeper.until <= now_) {
                sleeper.wake->open();
            }
        }
    }

  private:
    struct Sleeper {
        std::chrono::milliseconds until;
        std::shared_ptr<Latch> wake;
        CancellationToken token;
    };
    std::chrono::milliseconds now_{0};
    std::vector<Sleeper> sleepers_;
};

} // namespace orvi::testing
