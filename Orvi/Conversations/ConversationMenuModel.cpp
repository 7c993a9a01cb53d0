#include "Orvi/Conversations/ConversationMenuModel.h"

#include <algorithm>

namespace orvi {

ConversationMenuModel::ConversationMenuModel(EntityID<ConversationKind> conversationId,
                                             std::shared_ptr<ConversationMenuWorking> work)
    : conversationId_(std::move(conversationId)), work_(std::move(work)) {}

const char* ConversationMenuModel::errorKey(const NoteFailure& failure) {
    const std::optional<DomainError> error = domainError(failure);
    if (error && std::holds_alternative<DomainError::Offline>(error->value)) {
        return "conversation_menu_error_offline";
    }
    if (const auto* service = error ? std::get_if<DomainError::Service>(&error->value) : nullptr;
        service && service->status == 409) {
        return "conversation_menu_error_changed";
    }
    return "conversation_menu_error_generic";
}

std::optional<ConversationMember> ConversationMenuModel::otherMember() const {
    if (!conversation_ || conversation_->type != ConversationType::direct) {
        return std::nullopt;
    }
    const std::vector<ConversationMember>& members = conversation_->members;
    if (!me_) {
        return members.empty() ? std::nullopt : std::optional(members.front());
    }
    const auto other = std::ranges::find_if(
        members, [&](const ConversationMember& member) { return member.userId != *me_; });
    return other == members.end() ? std::nullopt : std::optional(*other);
}

std::optional<std::string> ConversationMenuModel::title() const {
    if (conversation_ && conversation_->type == ConversationType::group) {
        return conversation_->name;
    }
    if (const std::optional<ConversationMember> other = otherMember()) {
        return other->displayName;
    }
    return std::nullopt;
}

std::vector<ConversationMenuRow> ConversationMenuModel::rows() const {
    std::vector<ConversationMenuRow> rows{ConversationMenuRow::mute};
    if (conversation_ && conversation_->inaccessible) {
        return rows;
    }
    if (conversation_ && conversation_->type == ConversationType::group) {
        rows.push_back(ConversationMenuRow::viewMembers);
        rows.push_back(ConversationMenuRow::leaveGroup);
        return rows;
    }
    if (!relationship_) {
        return rows;
    }
    if (relationship_->type == RelationshipType::partner) {
        rows.push_back(ConversationMenuRow::removePartner);
        return rows;
    }
    if (pendingProposal_) {
        rows.push_back(ConversationMenuRow::proposalSent);
    } else if (!userHasPartner_ && !relationship_->peerHasPartner) {
        rows.push_back(ConversationMenuRow::proposePartner);
    }
    rows.push_back(ConversationMenuRow::removeFriend);
    return rows;
}

void ConversationMenuModel::apply(const std::vector<Relationship>& relationships) {
    const std::optional<ConversationMember> other = otherMember();
    const auto found = other ? std::ranges::find(relationships, other->userId, &Relationship::peerUserId)
                             : relationships.end();
    assign(relationship_, found == relationships.end() ? std::nullopt : std::optional(*found));
    assign(userHasPartner_, std::ranges::any_of(relationships, [](const Relationship& relationship) {
               return relationship.type == RelationshipType::partner;
           }));
}

std::optional<std::string> ConversationMenuModel::relationshipId() const {
    return relationship_ ? std::optional(relationship_->relationshipId) : std::nullopt;
}

QCoro::Task<> ConversationMenuModel::load() {
    std::shared_ptr<ConversationMenuWorking> work = work_;
    assign(muted_, work->isMuted(conversationId_));
    std::optional<std::string> me = co_await work->me();
    assign(me_, std::move(me));
    EntityID<ConversationKind> id = conversationId_;
    std::optional<Conversation> conversation = co_await work->conversation(std::move(id));
    assign(conversation_, std::move(conversation));
    const std::optional<std::vector<Relationship>> cached = co_await work->cachedRelationships();
    if (cached) {
        apply(*cached);
    }
    co_await refresh();
}

QCoro::Task<> ConversationMenuModel::refresh() {
    std::shared_ptr<ConversationMenuWorking> work = work_;
    const NoteResult<std::vector<Relationship>> fresh = co_await work->refreshRelationships();
    if (fresh) {
        apply(*fresh);
    }
    const std::optional<ConversationMember> other = otherMember();
    if (!other) {
        co_return;
    }
    EntityID<UserKind> peer = other->userId;
    NoteResult<std::optional<PendingRequest>> pending = co_await work->pendingProposal(std::move(peer));
    assign(pendingProposal_, pending ? std::move(*pending) : std::nullopt);
}

QCoro::Task<bool> ConversationMenuModel::perform(Action action) {
    if (busy_) {
        co_return false;
    }
    assign(busy_, true);
    assign(error_, std::nullopt);
    const NoteResult<void> done = co_await action();
    if (!done) {
        assign(error_, std::optional<std::string>(errorKey(done.error())));
        co_await refresh();
        assign(busy_, false);
        co_return false;
    }
    assign(busy_, false);
    co_return true;
}

QCoro::Task<> ConversationMenuModel::proposePartner() {
    const std::optional<ConversationMember> other = otherMember();
    if (!other) {
        co_return;
    }
    std::shared_ptr<ConversationMenuWorking> work = work_;
    Action propose = [work, peer = other->userId] { return work->proposePartner(peer); };
    const bool sent = co_await perform(std::move(propose));
    if (sent) {
        assign(proposalSent_, true);
        co_await refresh();
    }
}

QCoro::Task<> ConversationMenuModel::withdrawProposal() {
    if (!pendingProposal_) {
        co_return;
    }
    std::shared_ptr<ConversationMenuWorking> work = work_;
    std::string request = pendingProposal_->requestId;
    const NoteResult<void> withdrawn = co_await work->cancelProposal(std::move(request));
    if (!withdrawn) {
        assign(error_, std::optional<std::string>(errorKey(withdrawn.error())));
    }
    co_await refresh();
}

QCoro::Task<> ConversationMenuModel::removeFriend() {
    const std::optional<std::string> relationship = otherMember() ? relationshipId() : std::nullopt;
    if (!relationship) {
        co_return;
    }
    std::shared_ptr<ConversationMenuWorking> work = work_;
    Action remove = [work, id = *relationship] { return work->removeFriend(id); };
    const bool removed = co_await perform(std::move(remove));
    if (removed) {
        assign(closed_, true);
    }
}

QCoro::Task<NoteResult<void>> ConversationMenuModel::makeFriendOnly(ConversationMember member) {
    // The partnership is the one with this member, known to the backend by its own id. The caller
    // refreshes after it, and the menu becomes the friend's: the two stay friends.
    if (!relationship_ || relationship_->peerUserId != member.userId) {
        co_return NoteResult<void>();
    }
    std::shared_ptr<ConversationMenuWorking> work = work_;
    std::string id = relationship_->relationshipId;
    co_return co_await work->removePartner(std::move(id));
}

QCoro::Task<> ConversationMenuModel::leaveGroup() {
    std::shared_ptr<ConversationMenuWorking> work = work_;
    Action leave = [work, id = conversationId_] { return work->leaveGroup(id); };
    const bool left = co_await perform(std::move(leave));
    if (left) {
        assign(closed_, true);
    }
}

void ConversationMenuModel::setMuted(bool muted) {
    work_->setMuted(conversationId_, muted);
    assign(muted_, muted);
}

} // namespace orvi
