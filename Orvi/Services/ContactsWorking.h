#pragma once

#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Relationship.h"

#include <QCoroTask>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The person a request's acceptance connected the user with.
struct MadeConnection {
    EntityID<UserKind> userId;
    std::string displayName;

    friend bool operator==(const MadeConnection&, const MadeConnection&) = default;
};

// Friend requests or partner proposals, as the server lists them.
struct PendingLists {
    std::vector<PendingRequest> incoming;
    std::vector<PendingRequest> outgoing;

    friend bool operator==(const PendingLists&, const PendingLists&) = default;
};

// What the contacts screen's model asks of the contacts service. Main thread.
class ContactsWorking {
  public:
    virtual ~ContactsWorking() = default;

    // None while the cache knows nothing yet: nothing stored and never synced.
    virtual QCoro::Task<std::optional<std::vector<Relationship>>> cachedRelationships() const = 0;
    // Each peer's direct conversation.
    virtual QCoro::Task<std::map<std::string, std::string>> directConversations() const = 0;
    virtual QCoro::Task<NoteResult<std::vector<Relationship>>> refreshRelationships() const = 0;
    virtual QCoro::Task<NoteResult<PendingLists>> friendRequests() const = 0;
    virtual QCoro::Task<NoteResult<PendingLists>> partnerRequests() const = 0;
    virtual QCoro::Task<NoteResult<MadeConnection>> acceptFriendRequest(PendingRequest request) const = 0;
    virtual QCoro::Task<NoteResult<void>> declineFriendRequest(std::string requestId) const = 0;
    virtual QCoro::Task<NoteResult<void>> cancelFriendRequest(std::string requestId) const = 0;
    // None when the two were partners already.
    virtual QCoro::Task<NoteResult<std::optional<MadeConnection>>>
    acceptPartnerRequest(PendingRequest request) const = 0;
    virtual QCoro::Task<NoteResult<void>> declinePartnerRequest(std::string requestId) const = 0;
    virtual QCoro::Task<NoteResult<void>> cancelPartnerRequest(std::string requestId) const = 0;
    virtual QCoro::Task<NoteResult<void>> proposePartner(EntityID<UserKind> userId) const = 0;
    virtual QCoro::Task<NoteResult<void>> removeRelationship(std::string relationshipId) const = 0;
};

} // namespace orvi
