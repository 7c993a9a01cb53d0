#include "Orvi/Settings/InvitationLinks.h"

#include "Orvi/Services/Invitations.h"

namespace orvi {

QCoro::Task<std::optional<std::vector<InvitationSummary>>> InvitationLinks::cachedLinks() {
    co_return co_await invitations_->cachedInvitations();
}

QCoro::Task<NoteResult<std::vector<InvitationSummary>>> InvitationLinks::fetchLinks() {
    co_return co_await invitations_->refreshInvitations();
}

QCoro::Task<NoteResult<void>> InvitationLinks::revokeLink(std::string invitationId) {
    co_return co_await invitations_->revokeInvitation(std::move(invitationId));
}

} // namespace orvi
