#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Services/Invitations.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>

namespace orvi {

// What the invite screen's model asks of the invitations service. Main thread.
class InvitationMaking {
  public:
    virtual ~InvitationMaking() = default;
    // From the stored relationships; none while they cannot be read or were never fetched.
    virtual QCoro::Task<std::optional<bool>> cachedHasPartner() = 0;
    // From the server; none when the fetch fails.
    virtual QCoro::Task<std::optional<bool>> refreshedHasPartner() = 0;
    virtual QCoro::Task<NoteResult<CreatedInvitation>> make(RelationshipType type) = 0;
};

// What the invitation preview's model asks of the invitations service. Main thread.
class InvitationAccepting {
  public:
    virtual ~InvitationAccepting() = default;
    // False when the store cannot be read.
    virtual QCoro::Task<bool> hasPartner() = 0;
    virtual QCoro::Task<NoteResult<InvitationPreview>> preview(std::string token) = 0;
    virtual QCoro::Task<NoteResult<AcceptedInvitation>> accept(std::string token) = 0;
    // None on any failure.
    virtual QCoro::Task<std::optional<EntityID<ConversationKind>>>
    conversation(AcceptedInvitation accepted) = 0;
};

// Both over the app's invitations service.
class ServiceInvitations final : public InvitationMaking, public InvitationAccepting {
  public:
    explicit ServiceInvitations(std::shared_ptr<Invitations> invitations)
        : invitations_(std::move(invitations)) {}

    QCoro::Task<std::optional<bool>> cachedHasPartner() override;
    QCoro::Task<std::optional<bool>> refreshedHasPartner() override;
    QCoro::Task<NoteResult<CreatedInvitation>> make(RelationshipType type) override;
    QCoro::Task<bool> hasPartner() override;
    QCoro::Task<NoteResult<InvitationPreview>> preview(std::string token) override;
    QCoro::Task<NoteResult<AcceptedInvitation>> accept(std::string token) override;
    QCoro::Task<std::optional<EntityID<ConversationKind>>> conversation(AcceptedInvitation accepted) override;

  private:
    std::shared_ptr<Invitations> invitations_;
};

} // namespace orvi
