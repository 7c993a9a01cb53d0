#pragma once

#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Endpoint.h"
#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Relationship.h"
#include "Orvi/Services/ContactsWorking.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Services/GroupRepository.h"
#include "Orvi/Services/ReadContext.h"
#include "Orvi/Services/SocialRepository.h"

#include <QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// A group's shareable invitation link.
struct GroupLink {
    std::string url;
    int64_t expiresAt = 0;

    friend bool operator==(const GroupLink&, const GroupLink&) = default;
};

// The changes between people: friend requests, partner proposals, the end of a relationship or a
// partnership, group membership, group creation and group links; and the two cached reads the
// contacts screens show before the backend answers. Identifiers of people are checked before
// anything is sent. No server code is judged here: the callers map them to their messages. Main
// thread.
class Contacts : public ContactsWorking {
  public:
    Contacts(ReadContext context, std::shared_ptr<ConversationRepository> conversations)
        : context_(context), social_(std::move(context)), conversations_(std::move(conversations)) {}

    // None without a conversation repository.
    std::optional<GroupRepository> groups() const;
    // None while the cache knows nothing yet: nothing stored and never synced.
    QCoro::Task<std::optional<std::vector<Relationship>>> cachedRelationships() const override;
    // Each peer's direct conversation, the first in the cached order when there are several.
    QCoro::Task<std::map<std::string, std::string>> directConversations() const override;
    // The social repository's refresh.
    QCoro::Task<NoteResult<std::vector<Relationship>>> refreshRelationships() const override;
    QCoro::Task<NoteResult<PendingLists>> friendRequests() const override;
    QCoro::Task<NoteResult<PendingLists>> partnerRequests() const override;
    QCoro::Task<NoteResult<void>> declineFriendRequest(std::string requestId) const override;
    QCoro::Task<NoteResult<void>> cancelFriendRequest(std::string requestId) const override;
    QCoro::Task<NoteResult<void>> declinePartnerRequest(std::string requestId) const override;
    QCoro::Task<NoteResult<void>> cancelPartnerRequest(std::string requestId) const override;

    QCoro::Task<NoteResult<void>> proposePartner(EntityID<UserKind> userId) const override;
    // None when the two were partners already.
    QCoro::Task<NoteResult<std::optional<MadeConnection>>>
    acceptPartnerRequest(PendingRequest request) const override;
    QCoro::Task<NoteResult<MadeConnection>> acceptFriendRequest(PendingRequest request) const override;
    QCoro::Task<NoteResult<void>> sendFriendRequest(EntityID<UserKind> userId) const;
    // Then the conversation list is refreshed; its failure does not count.
    QCoro::Task<NoteResult<void>> removeRelationship(std::string relationshipId) const override;
    // The partnership becomes a friendship; then the relationships are refreshed.
    QCoro::Task<NoteResult<void>> endPartnership(std::string relationshipId) const;
    QCoro::Task<NoteResult<void>> leaveGroup(EntityID<ConversationKind> conversationId) const;
    QCoro::Task<NoteResult<void>> addMember(EntityID<UserKind> userId,
                                            EntityID<ConversationKind> conversationId) const;
    // The new group's id; a malformed one fails although the server made the group.
    QCoro::Task<NoteResult<std::string>> createGroup(std::string name) const;
    QCoro::Task<NoteResult<void>> setGroupPicture(std::string mediaId,
                                                  EntityID<ConversationKind> conversationId) const;
    QCoro::Task<NoteResult<void>> renameGroup(std::string name,
                                              EntityID<ConversationKind> conversationId) const;
    QCoro::Task<NoteResult<GroupLink>> createGroupLink(EntityID<ConversationKind> conversationId) const;
    // A request the caller prepared (declining or withdrawing one); its answer is not read.
    QCoro::Task<NoteResult<void>> send(Endpoint endpoint) const;

    // The conversation list from the server, when there is a conversation repository; its failure
    // does not count.
    QCoro::Task<> refreshConversationList() const;

    const SocialRepository& social() const { return social_; }

  private:
    QCoro::Task<NoteResult<PendingLists>> pending(Endpoint endpoint) const;
    QCoro::Task<NoteResult<void>> updateGroup(EntityID<ConversationKind> conversationId,
                                              api::UpdateGroupRequestDTO change) const;

    ReadContext context_;
    SocialRepository social_;
    std::shared_ptr<ConversationRepository> conversations_;
};

} // namespace orvi
