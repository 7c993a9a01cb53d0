#pragma once

#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Relationship.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace orvi {

// What the active-links model asks of the invitations service. Main thread.
class ActiveLinksWorking {
  public:
    virtual ~ActiveLinksWorking() = default;
    // The links stored by the last fetch, earliest expiry first; none when none were ever stored.
    virtual QCoro::Task<std::optional<std::vector<InvitationSummary>>> cachedLinks() = 0;
    // The server's links, in its order; stored as the cached ones.
    virtual QCoro::Task<NoteResult<std::vector<InvitationSummary>>> fetchLinks() = 0;
    // A link the server no longer knows counts as revoked.
    virtual QCoro::Task<NoteResult<void>> revokeLink(std::string invitationId) = 0;
};

} // namespace orvi
