#pragma once

#include "Orvi/Domain/DomainError.h"
#include "Orvi/Domain/Route.h"
#include "Orvi/Services/ContactsWorking.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The contacts screen's state and its eight person actions: the user's friends and partner, the
// friend requests and partner proposals both ways, and the direct conversations with those people,
// all through the contacts service. One action runs at a time; one started meanwhile is dropped.
// Each action reloads afterwards, and its failure outlasts the reload's. Nothing is kept between
// models. Whoever starts its operations holds them until they end. Main thread.
class ContactsModel : public ObservableObject {
    Q_OBJECT
  public:
    enum class Question { propose, remove };
    // The confirmation the screen shows, and whom it concerns.
    struct Asking {
        std::string peer;
        Question question;
    };

    explicit ContactsModel(std::shared_ptr<ContactsWorking> contacts);

    const std::vector<Relationship>& relationships() const { return relationships_; }
    // Whether relationships came from the store or the server at least once.
    bool known() const { return known_; }
    const std::vector<PendingRequest>& incomingRequests() const { return incomingRequests_; }
    const std::vector<PendingRequest>& outgoingRequests() const { return outgoingRequests_; }
    const std::vector<PendingRequest>& incomingProposals() const { return incomingProposals_; }
    const std::vector<PendingRequest>& outgoingProposals() const { return outgoingProposals_; }
    const std::map<std::string, std::string>& directChats() const { return directChats_; }
    // The person whose action runs.
    const std::optional<std::string>& busy() const { return busy_; }
    const std::optional<DomainError>& error() const { return error_; }
    const std::optional<MadeConnection>& justFriends() const { return justFriends_; }
    const std::optional<MadeConnection>& justPartnered() const { return justPartnered_; }
    const std::optional<Asking>& asking() const { return asking_; }

    // Written by the screen; every assignment of `asking` notifies.
    void setAsking(std::optional<Asking> asking);
    void setJustFriends(std::optional<MadeConnection> connection) {
        assign(justFriends_, std::move(connection));
    }
    void setJustPartnered(std::optional<MadeConnection> connection) {
        assign(justPartnered_, std::move(connection));
    }

    QCoro::Task<void> load();
    QCoro::Task<void> acceptRequest(PendingRequest request);
    QCoro::Task<void> declineRequest(PendingRequest request);
    QCoro::Task<void> cancelRequest(PendingRequest request);
    QCoro::Task<void> acceptProposal(PendingRequest proposal);
    QCoro::Task<void> declineProposal(PendingRequest proposal);
    QCoro::Task<void> cancelProposal(PendingRequest proposal);
    QCoro::Task<void> propose(std::string peer);
    // The person leaves the list at once; a failure brings them back with the reload.
    QCoro::Task<void> remove(std::string peer);

    bool hasPartner() const;
    // The partner first, then by name regardless of case, ties in their received order.
    std::vector<Relationship> people() const;
    std::optional<PendingRequest> incomingProposal(const std::string& peer) const;
    bool hasOutgoingProposal(const std::string& peer) const;
    bool canPropose(const Relationship& relationship) const;
    // The direct conversation with the person, else a draft for them; none without a canonical id.
    std::optional<Route> route(const std::string& peer) const;

  private:
    // The action's outcome: none on success.
    using Action = std::function<QCoro::Task<std::optional<DomainError>>(const ContactsWorking&)>;
    QCoro::Task<void> run(std::string key, Action action);
    // An action that only calls the service with one text or identifier.
    template <class Argument> using Call = QCoro::Task<NoteResult<void>> (ContactsWorking::*)(Argument) const;
    template <class Argument>
    QCoro::Task<void> runCall(std::string key, Call<Argument> call, Argument argument);

    std::shared_ptr<ContactsWorking> contacts_;
    std::vector<Relationship> relationships_;
    bool known_ = false;
    std::vector<PendingRequest> incomingRequests_;
    std::vector<PendingRequest> outgoingRequests_;
    std::vector<PendingRequest> incomingProposals_;
    std::vector<PendingRequest> outgoingProposals_;
    std::map<std::string, std::string> directChats_;
    std::optional<std::string> busy_;
    std::optional<DomainError> error_;
    std::optional<MadeConnection> justFriends_;
    std::optional<MadeConnection> justPartnered_;
    std::optional<Asking> asking_;
};

} // namespace orvi
