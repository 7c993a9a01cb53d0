#pragma once

#include "Orvi/Settings/ActiveLinksWorking.h"

#include <memory>

namespace orvi {

class Invitations;

// The active-links operations over the app's invitations service.
class InvitationLinks final : public ActiveLinksWorking {
  public:
    explicit InvitationLinks(std::shared_ptr<Invitations> invitations) : invitations_(std::move(invitations)) {}

    QCoro::Task<std::optional<std::vector<InvitationSummary>>> cachedLinks() override;
    QCoro::Task<NoteResult<std::vector<InvitationSummary>>> fetchLinks() override;
    QCoro::Task<NoteResult<void>> revokeLink(std::string invitationId) override;

  private:
    std::shared_ptr<Invitations> invitations_;
};

} // namespace orvi
