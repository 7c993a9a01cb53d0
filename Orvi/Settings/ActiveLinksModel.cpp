#include "Orvi/Settings/ActiveLinksModel.h"

#include <algorithm>

namespace orvi {

std::unique_ptr<ActiveLinksModel> ActiveLinksModel::make(std::shared_ptr<ActiveLinksWorking> work) {
    return std::unique_ptr<ActiveLinksModel>(new ActiveLinksModel(std::move(work)));
}

std::vector<InvitationSummary> ActiveLinksModel::visibleLinks() const {
    std::vector<InvitationSummary> visible;
    std::ranges::copy_if(links_, std::back_inserter(visible),
                         [](const InvitationSummary& link) { return link.active && link.url; });
    return visible;
}

QCoro::Task<> ActiveLinksModel::load() {
    std::optional<std::vector<InvitationSummary>> cached = co_await work_->cachedLinks();
    if (cached) {
        assign(links_, std::move(*cached));
        assign(known_, true);
    }
    co_await refresh();
}

QCoro::Task<> ActiveLinksModel::refresh() {
    if (loading_) {
        // The running fetch began before this ask; the one after it answers it.
        if (!queued_) {
            queued_ = std::make_shared<Latch>();
        }
        const auto answered = queued_;
        co_await answered->wait();
        co_return;
    }
    assign(loading_, true);
    std::shared_ptr<Latch> answering;
    do {
        auto answer = co_await work_->fetchLinks();
        if (answer) {
            assign(links_, std::move(*answer));
            assign(known_, true);
            assign(error_, std::nullopt);
        } else {
            assign(error_, domainError(answer.error()).value_or(DomainError::unknown()));
        }
        if (answering) {
            answering->open();
        }
        answering = std::exchange(queued_, nullptr);
    } while (answering);
    assign(loading_, false);
}

QCoro::Task<> ActiveLinksModel::revoke(std::string invitationId) {
    std::optional<DomainError> failure;
    auto revoked = co_await work_->revokeLink(invitationId);
    if (revoked) {
        std::vector<InvitationSummary> kept = links_;
        std::erase_if(kept, [&](const InvitationSummary& link) { return link.invitationId == invitationId; });
        assign(links_, std::move(kept));
    } else {
        failure = domainError(revoked.error()).value_or(DomainError::unknown());
    }
    co_await refresh();
    if (failure) {
        assign(error_, std::move(failure));
    }
}

} // namespace orvi
