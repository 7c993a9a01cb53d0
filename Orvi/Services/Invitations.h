#pragma once

#include "Orvi/Domain/NoteFailure.h"
#include "Orvi/Domain/Relationship.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Services/ReadContext.h"
#include "Orvi/Services/SocialRepository.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// A friend or partner link just created.
struct CreatedInvitation {
    std::string invitationId;
    RelationshipType relationshipType = RelationshipType::friend_;
    std::string url;
    int64_t expiresAt = 0;

    friend bool operator==(const CreatedInvitation&, const CreatedInvitation&) = default;
};

// What a link's token invites to.
struct InvitationPreview {
    std::string invitationId;
    RelationshipType relationshipType = RelationshipType::friend_;
    int64_t expiresAt = 0;
    std::string inviterUserId;
    std::string inviterDisplayName;
    bool isSelfInvite = false;
    std::optional<RelationshipType> existingRelationshipType;

    friend bool operator==(const InvitationPreview&, const InvitationPreview&) = default;
};

// The outcome of accepting a link. Whether a partnership was made a friendship, and why, is the
// server's decision, passed on as it gave it.
struct AcceptedInvitation {
    std::string relationshipId;
    RelationshipType requestedType = RelationshipType::friend_;
    RelationshipType effectiveType = RelationshipType::friend_;
    bool downgraded = false;
    std::optional<std::string> downgradeReason;
    std::optional<std::string> conversationId;
    std::string peerUserId;
    std::string peerDisplayName;

    friend bool operator==(const AcceptedInvitation&, const AcceptedInvitation&) = default;
};

// Person-to-person invitation links: created, listed, revoked, previewed and accepted, and the
// direct conversation with the person met through one; and whether the user has a partner, from
// the cache or freshly. Main thread.
class Invitations {
  public:
    Invitations(ReadContext context, std::shared_ptr<ConversationRepository> conversations)
        : context_(context), social_(std::move(context)), conversations_(std::move(conversations)) {}

    // False while the cache knows nothing.
    QCoro::Task<bool> hasPartner() const;
    // None while the cache knows nothing.
    QCoro::Task<std::optional<bool>> knownHasPartner() const;
    // None when the relationships cannot be fetched.
    QCoro::Task<std::optional<bool>> refreshHasPartner() const;
    // The link's type is the one the server made, which may not be the one asked for.
    QCoro::Task<NoteResult<CreatedInvitation>> createInvitation(RelationshipType type) const;
    // None before the first sync of the links.
    QCoro::Task<std::optional<std::vector<InvitationSummary>>> cachedInvitations() const;
    // The user's links from the server, in its order, stored as the cached ones.
    QCoro::Task<NoteResult<std::vector<InvitationSummary>>> refreshInvitations() const {
        return social_.refreshInvitations();
    }
    // A link the server no longer knows counts as revoked.
    QCoro::Task<NoteResult<void>> revokeInvitation(std::string invitationId) const;
    QCoro::Task<NoteResult<InvitationPreview>> preview(std::string token) const;
    // The relationships and the conversation list are refreshed afterwards, without waiting.
    QCoro::Task<NoteResult<AcceptedInvitation>> accept(std::string token) const;
    // The accepted link's conversation, or the direct conversation opened with its peer; none on
    // any failure.
    QCoro::Task<std::optional<std::string>> directConversation(AcceptedInvitation accepted) const;
    // The refreshes an acceptance leaves running resume into the store and client this was built
    // over: its owner ends them before releasing those. Later acceptances refresh nothing.
    QCoro::Task<> stop();

  private:
    static QCoro::Task<> refreshAfterAcceptance(SocialRepository social,
                                                std::shared_ptr<ConversationRepository> conversations);

    ReadContext context_;
    SocialRepository social_;
    std::shared_ptr<ConversationRepository> conversations_;
    // Started from the const calls, which change nothing else.
    mutable TaskScope refreshes_;
};

} // namespace orvi
