#pragma once

#include "Orvi/Invites/InvitationServices.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace orvi {

// The invite screen's state: whether the person may choose a friend or a partner link (someone with
// a partner is given a friend link at once), and the one link made, its making and its failure.
// Whoever starts its operations holds them until they end. Main thread.
class InviteModel : public ObservableObject {
    Q_OBJECT
  public:
    enum class Pane { checking, choose, created };

    static std::unique_ptr<InviteModel> make(std::shared_ptr<InvitationMaking> invitations);

    Pane pane() const { return pane_; }
    void setPane(Pane pane) { assign(pane_, pane); }
    RelationshipType requested() const { return requested_; }
    bool creating() const { return creating_; }
    const std::optional<CreatedInvitation>& created() const { return created_; }
    const std::optional<DomainError>& error() const { return error_; }
    // No link, none being made, and an error.
    bool failed() const { return !created_ && !creating_ && error_; }

    // Settles the first pane, once per model; a fresh answer that comes while the person is still
    // choosing can take them to a friend link, never back to the choice.
    QCoro::Task<> check();
    // One link at a time.
    QCoro::Task<> create(RelationshipType type);

  private:
    explicit InviteModel(std::shared_ptr<InvitationMaking> invitations)
        : invitations_(std::move(invitations)) {}
    QCoro::Task<> settle(bool hasPartner);

    std::shared_ptr<InvitationMaking> invitations_;
    Pane pane_ = Pane::checking;
    RelationshipType requested_ = RelationshipType::friend_;
    bool creating_ = false;
    std::optional<CreatedInvitation> created_;
    std::optional<DomainError> error_;
};

} // namespace orvi
