#include "Orvi/Admin/AdminModel.h"

#include <utility>

namespace orvi {

std::unique_ptr<AdminModel> AdminModel::make(std::shared_ptr<AdminSource> source, Sleep sleep) {
    return std::unique_ptr<AdminModel>(new AdminModel(std::move(source), std::move(sleep)));
}

void AdminModel::showList(AdminPage page, std::string query) {
    ++listGeneration_;
    listQuery_ = std::move(query);
    assign(people_, std::move(page.people));
    assign(nextCursor_, std::move(page.nextCursor));
}

QCoro::Task<> AdminModel::load() {
    assign(loading_, true);
    assign(failed_, false);
    std::string query = query_;
    auto summaryTask = source_->summary();
    auto pageTask = source_->people(query, std::nullopt, {});
    auto summary = co_await std::move(summaryTask);
    auto page = co_await std::move(pageTask);
    if (summary && page) {
        assign(summary_, std::move(*summary));
        showList(std::move(*page), std::move(query));
    } else {
        assign(failed_, true);
    }
    assign(loading_, false);
}

void AdminModel::searchPeople(std::string text, std::chrono::milliseconds delay) {
    assign(query_, text);
    searches_.cancelAll();
    searches_.start(runSearch(std::move(text), delay, searches_.token()));
}

QCoro::Task<> AdminModel::runSearch(std::string text, std::chrono::milliseconds delay,
                                    CancellationToken token) {
    const auto slept = co_await sleep_(delay, token);
    if (!slept || token.isCancelled()) {
        co_return;
    }
    auto page = co_await source_->people(text, std::nullopt, token);
    // A newer search replaced this one: whatever this one brought is not what is asked for now.
    if (token.isCancelled()) {
        co_return;
    }
    if (page) {
        showList(std::move(*page), std::move(text));
        assign(failed_, false);
    } else {
        assign(failed_, true);
    }
}

QCoro::Task<> AdminModel::loadMore() {
    if (!nextCursor_ || loadingMore_) {
        co_return;
    }
    assign(loadingMore_, true);
    const uint64_t generation = listGeneration_;
    auto page = co_await source_->people(listQuery_, nextCursor_, {});
    if (!page) {
        assign(failed_, true);
    } else if (generation == listGeneration_) {
        std::vector<AdminPerson> people = people_;
        people.insert(people.end(), std::make_move_iterator(page->people.begin()),
                      std::make_move_iterator(page->people.end()));
        assign(people_, std::move(people));
        assign(nextCursor_, std::move(page->nextCursor));
    }
    assign(loadingMore_, false);
}

void AdminModel::askRole(const AdminPerson& person) {
    if (!isOwner() || person.role == AdminRole::owner) {
        return;
    }
    assign(question_, AdminQuestion{.id = person.id, .admin = !person.role});
}

QCoro::Task<> AdminModel::confirm() {
    if (!question_ || working_) {
        co_return;
    }
    assign(working_, true);
    const AdminQuestion asked = *question_;
    auto changed = co_await source_->setRole(asked.id, asked.admin);
    if (changed) {
        assign(question_, std::nullopt);
        co_await load();
    } else {
        assign(failed_, true);
    }
    assign(working_, false);
}

} // namespace orvi
