#pragma once

#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Relationship.h"
#include "Orvi/Services/ReadContext.h"

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The signed-in user's relationships and own invitation links, read from the backend and written
// through to the local store with the time of the sync, so that an empty cached list that was
// fetched can be told from one never fetched. Copies are interchangeable.
class SocialRepository {
  public:
    static constexpr char relationshipsResource[] = "relationships";
    static constexpr char invitationsResource[] = "invitations";

    explicit SocialRepository(ReadContext context) : context_(std::move(context)) {}

    // In the server's order.
    QCoro::Task<NoteResult<std::vector<Relationship>>> refreshRelationships() const;
    QCoro::Task<NoteResult<std::vector<InvitationSummary>>> refreshInvitations() const;
    // The cached relationships; none when they cannot be read, or while nothing is stored and
    // nothing was ever synced, when the cache knows nothing yet.
    QCoro::Task<std::optional<std::vector<Relationship>>> knownRelationships() const;

    const ReadContext& context() const { return context_; }

  private:
    // Records the sync of `resource` after its rows were stored; a failed row write records none, nor
    // does a session other than the one that began at `startGeneration`.
    QCoro::Task<void> markSynced(std::expected<void, StorageError> stored, std::string resource, int64_t at,
                                 uint64_t startGeneration) const;

    ReadContext context_;
};

// The server's friend requests and partner proposals as the app's, in their order.
std::vector<PendingRequest> pendingRequests(const std::vector<api::PendingRequestDTO>& answers);

} // namespace orvi
