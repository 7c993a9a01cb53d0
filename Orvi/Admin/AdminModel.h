#pragma once

#include "Orvi/Concurrency/SleepOnContinuousClock.h"
#include "Orvi/Services/AdminSource.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// A role change waiting for the owner's confirmation: `admin` true gives the person the admin role,
// false takes it away.
struct AdminQuestion {
    EntityID<UserKind> id;
    bool admin = false;

    friend bool operator==(const AdminQuestion&, const AdminQuestion&) = default;
};

// The staff console's state and its decisions: the summary and the first page of people, a search
// that waits for a pause in typing, the next pages, and role changes that only the owner may ask
// for and must confirm. Every failure sets `failed` and keeps what was shown. A later page belongs
// to the search that filled the list, and one that arrives after the list was replaced is dropped;
// a search that a newer one cancelled changes nothing. Whoever starts its operations holds them
// until they end. Main thread.
class AdminModel : public ObservableObject {
    Q_OBJECT
  public:
    using Sleep = std::function<QCoro::Task<std::expected<void, CancellationError>>(std::chrono::milliseconds,
                                                                                    CancellationToken)>;

    // The pause in typing after which the screen's search runs.
    static constexpr std::chrono::milliseconds searchDelay{300};

    static std::unique_ptr<AdminModel> make(std::shared_ptr<AdminSource> source,
                                            Sleep sleep = sleepOnContinuousClock);

    const std::optional<AdminSummary>& summary() const { return summary_; }
    const std::vector<AdminPerson>& people() const { return people_; }
    const std::optional<std::string>& nextCursor() const { return nextCursor_; }
    bool loading() const { return loading_; }
    bool loadingMore() const { return loadingMore_; }
    bool failed() const { return failed_; }
    bool working() const { return working_; }
    const std::string& query() const { return query_; }
    const std::optional<AdminQuestion>& question() const { return question_; }
    bool isOwner() const { return summary_ && summary_->role == AdminRole::owner; }

    // The summary and the first page for the current query, asked for together.
    QCoro::Task<> load();
    // Shows `text` as the query at once and searches for it once `delay` has passed without another
    // call.
    void searchPeople(std::string text, std::chrono::milliseconds delay);
    // Appends the next page of the list's own search.
    QCoro::Task<> loadMore();
    // Asks the owner to confirm giving or taking away the admin role; nothing for anyone else, and
    // nothing for the owner's own row.
    void askRole(const AdminPerson& person);
    QCoro::Task<> confirm();
    // The screen withdraws a question with none.
    void setQuestion(std::optional<AdminQuestion> question) { assign(question_, std::move(question)); }

  private:
    AdminModel(std::shared_ptr<AdminSource> source, Sleep sleep)
        : source_(std::move(source)), sleep_(std::move(sleep)) {}

    QCoro::Task<> runSearch(std::string text, std::chrono::milliseconds delay, CancellationToken token);
    void showList(AdminPage page, std::string query);

    std::optional<AdminSummary> summary_;
    std::vector<AdminPerson> people_;
    std::optional<std::string> nextCursor_;
    bool loading_ = true;
    bool loadingMore_ = false;
    bool failed_ = false;
    bool working_ = false;
    std::string query_;
    std::optional<AdminQuestion> question_;
    std::shared_ptr<AdminSource> source_;
    Sleep sleep_;
    // What the list shows: the query it was searched with, and a count of its replacements.
    std::string listQuery_;
    uint64_t listGeneration_ = 0;
    // The pending search, replaced by each newer one.
    TaskScope searches_;
};

} // namespace orvi
