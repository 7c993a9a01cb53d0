#pragma once

#include "Orvi/Concurrency/Latch.h"
#include "Orvi/Domain/DomainError.h"
#include "Orvi/Settings/ActiveLinksWorking.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace orvi {

// The invitation links the person made, from the cache at once and then from the server, and their
// revoking. Refreshes run one after another: one asked for while another runs starts when it ends,
// so an answer fetched before a revoke never lands after the revoke's own refresh. Whoever starts
// its operations holds them until they end. Main thread.
class ActiveLinksModel : public ObservableObject {
    Q_OBJECT
  public:
    static std::unique_ptr<ActiveLinksModel> make(std::shared_ptr<ActiveLinksWorking> work);

    const std::vector<InvitationSummary>& links() const { return links_; }
    bool known() const { return known_; }
    bool loading() const { return loading_; }
    const std::optional<DomainError>& error() const { return error_; }
    // The active links with an address, in the order of `links`.
    std::vector<InvitationSummary> visibleLinks() const;

    QCoro::Task<> load();
    QCoro::Task<> refresh();
    QCoro::Task<> revoke(std::string invitationId);

  private:
    explicit ActiveLinksModel(std::shared_ptr<ActiveLinksWorking> work) : work_(std::move(work)) {}

    std::shared_ptr<ActiveLinksWorking> work_;
    std::vector<InvitationSummary> links_;
    bool known_ = false;
    bool loading_ = false;
    std::optional<DomainError> error_;
    // Opens when the fetch that answers the refreshes asked for during the running one ends.
    std::shared_ptr<Latch> queued_;
};

} // namespace orvi
