#include "Orvi/Invites/InvitationServices.h"

namespace orvi {

QCoro::Task<std::optional<bool>> ServiceInvitations::cachedHasPartner() {
    co_return co_await invitations_->knownHasPartner();
}

QCoro::Task<std::optional<bool>> ServiceInvitations::refreshedHasPartner() {
    co_return co_await invitations_->refreshHasPartner();
}

QCoro::Task<NoteResult<CreatedInvitation>> ServiceInvitations::make(RelationshipType type) {
    co_return co_await invitations_->createInvitation(type);
}

QCoro::Task<bool> ServiceInvitations::hasPartner() {
    co_return co_await invitations_->hasPartner();
}

QCoro::Task<NoteResult<InvitationPreview>> ServiceInvitations::preview(std::string token) {
    co_return co_await invitations_->preview(std::move(token));
}

QCoro::Task<NoteResult<AcceptedInvitation>> ServiceInvitations::accept(std::string token) {
    co_return co_await invitations_->accept(std::move(token));
}

QCoro::Task<std::optional<EntityID<ConversationKind>>>
ServiceInvitations::conversation(AcceptedInvitation accepted) {
    auto id = co_await invitations_->directConversation(std::move(accepted));
    if (!id) {
        co_return std::nullopt;
    }
    co_return EntityID<ConversationKind>(std::move(*id));
}

} // namespace orvi
