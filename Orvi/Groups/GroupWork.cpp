#include "Orvi/Groups/GroupWork.h"

#include "Orvi/Domain/CanonicalUUID.h"

namespace orvi {

namespace {

std::unexpected<NoteFailure> malformed() {
    return noteFailed(DomainError::malformed());
}

} // namespace

QCoro::Task<std::optional<Storage::CachedGroup>> GroupWork::cachedGroup(EntityID<ConversationKind> c) {
    auto cached = co_await groups_.context().storage.cachedGroup(std::move(c));
    co_return cached ? std::move(*cached) : std::nullopt;
}

QCoro::Task<std::vector<GroupMember>> GroupWork::cachedMembers(EntityID<ConversationKind> c) {
    auto cached = co_await groups_.cached(std::move(c));
    co_return std::move(cached.members);
}

QCoro::Task<NoteResult<GroupDetail>> GroupWork::group(EntityID<ConversationKind> c) {
    co_return co_await groups_.detail(std::move(c));
}

QCoro::Task<NoteResult<std::vector<GroupMember>>> GroupWork::members(EntityID<ConversationKind> c) {
    co_return co_await groups_.members(std::move(c));
}

QCoro::Task<NoteResult<std::vector<GroupRemoval>>> GroupWork::removals(EntityID<ConversationKind> c) {
    co_return co_await groups_.removals(std::move(c));
}

QCoro::Task<NoteResult<std::vector<GroupLinkSummary>>> GroupWork::links(EntityID<ConversationKind> c) {
    co_return co_await groups_.links(std::move(c));
}

QCoro::Task<NoteResult<std::vector<Relationship>>> GroupWork::relationships() {
    co_return co_await contacts_->refreshRelationships();
}

QCoro::Task<NoteResult<std::set<std::string>>> GroupWork::sentRequestIds() {
    auto lists = co_await contacts_->friendRequests();
    if (!lists) {
        co_return std::unexpected(lists.error());
    }
    std::set<std::string> asked;
    for (const auto& request : lists->outgoing) {
        if (request.status == PendingRequest::Status::pending) {
            asked.insert(request.otherUserId);
        }
    }
    co_return asked;
}

QCoro::Task<std::optional<std::string>> GroupWork::myUserId() {
    if (!profiles_) {
        co_return std::nullopt;
    }
    auto profile = co_await profiles_->context().storage.cachedProfile();
    if (!profile || !*profile) {
        co_return std::nullopt;
    }
    co_return std::string((*profile)->userId);
}

QCoro::Task<> GroupWork::refreshConversationList() {
    co_await contacts_->refreshConversationList();
}

QCoro::Task<NoteResult<void>> GroupWork::addMember(EntityID<UserKind> u, EntityID<ConversationKind> c) {
    co_return co_await contacts_->addMember(std::move(u), std::move(c));
}

QCoro::Task<NoteResult<void>> GroupWork::rename(EntityID<ConversationKind> c, std::string name) {
    co_return co_await contacts_->renameGroup(std::move(name), std::move(c));
}

QCoro::Task<NoteResult<void>> GroupWork::removeMember(EntityID<UserKind> u, EntityID<ConversationKind> c) {
    if (!canonicalUUIDString(u)) {
        co_return malformed();
    }
    auto endpoint = Endpoint::removeMember(c, u);
    co_return co_await contacts_->send(std::move(endpoint));
}

QCoro::Task<NoteResult<void>> GroupWork::allowRejoin(EntityID<UserKind> u, EntityID<ConversationKind> c) {
    if (!canonicalUUIDString(u)) {
        co_return malformed();
    }
    auto endpoint = Endpoint::allowRejoin(c, u);
    co_return co_await contacts_->send(std::move(endpoint));
}

QCoro::Task<NoteResult<void>> GroupWork::setRole(GroupRole role, EntityID<UserKind> u,
                                                 EntityID<ConversationKind> c) {
    if (!canonicalUUIDString(u)) {
        co_return malformed();
    }
    auto endpoint = Endpoint::setMemberRole(c, u, rawValue(role));
    if (!endpoint) {
        co_return malformed();
    }
    auto built = std::move(*endpoint);
    co_return co_await contacts_->send(std::move(built));
}

QCoro::Task<NoteResult<void>> GroupWork::transferOwnership(EntityID<UserKind> u,
                                                           EntityID<ConversationKind> c) {
    if (!canonicalUUIDString(u)) {
        co_return malformed();
    }
    auto endpoint = Endpoint::transferOwnership(c, u);
    if (!endpoint) {
        co_return malformed();
    }
    auto built = std::move(*endpoint);
    co_return co_await contacts_->send(std::move(built));
}

QCoro::Task<NoteResult<void>> GroupWork::sendFriendRequest(EntityID<UserKind> u) {
    co_return co_await contacts_->sendFriendRequest(std::move(u));
}

QCoro::Task<NoteResult<GroupLink>> GroupWork::createLink(EntityID<ConversationKind> c) {
    co_return co_await contacts_->createGroupLink(std::move(c));
}

QCoro::Task<NoteResult<void>> GroupWork::revokeLink(std::string invitationId, EntityID<ConversationKind> c) {
    co_return co_await groups_.revokeLink(std::move(c), std::move(invitationId));
}

QCoro::Task<NoteResult<void>> GroupWork::leave(EntityID<ConversationKind> c) {
    co_return co_await groups_.leave(std::move(c));
}

} // namespace orvi
