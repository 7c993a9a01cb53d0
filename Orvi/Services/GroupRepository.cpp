#include "Orvi/Services/GroupRepository.h"

#include "Orvi/API/BackendRequest.h"
#include "Orvi/API/BodyRecords.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Services/MappedList.h"
#include "Orvi/Services/ServiceRefusal.h"

namespace orvi {

namespace {

std::unexpected<NoteFailure> refused() {
    return noteFailed(DomainError::malformed());
}

} // namespace

QCoro::Task<NoteResult<GroupDetail>>
GroupRepository::detail(EntityID<ConversationKind> conversationId) const {
    if (!canonicalUUIDString(conversationId)) {
        co_return refused();
    }
    Endpoint endpoint = Endpoint::conversation(conversationId);
    auto map = [](const api::GroupDTO& answer) { return api::groupDetail(answer); };
    auto store = [&storage = context_.storage](const GroupDetail& group, int64_t refreshedAt) {
        return storage.storeCachedGroup(group, refreshedAt);
    };
    auto group =
        co_await context_.cachedRead<api::GroupDTO>(std::move(endpoint), std::move(map), std::move(store));
    if (!group && refusedWith(group.error(), {403, 404})) {
        co_await conversations_->markInaccessible(conversationId);
        auto marked = co_await context_.storage.markGroupInaccessible(std::move(conversationId));
        checkCacheWrite(marked);
    }
    co_return group;
}

QCoro::Task<GroupRepository::Cached>
GroupRepository::cached(EntityID<ConversationKind> conversationId) const {
    auto group = co_await context_.storage.cachedGroup(conversationId);
    if (!group || !*group || !(*group)->accessible) {
        co_return Cached{};
    }
    auto members = co_await context_.storage.cachedGroupMembers(std::move(conversationId));
    co_return Cached{(*group)->detail, members.value_or(std::vector<GroupMember>())};
}

QCoro::Task<NoteResult<std::vector<GroupMember>>>
GroupRepository::members(EntityID<ConversationKind> conversationId) const {
    if (!canonicalUUIDString(conversationId)) {
        co_return refused();
    }
    Endpoint endpoint = Endpoint::members(conversationId);
    auto map = [](const api::GroupMemberListDTO& answer) {
        return mappedList<GroupMember>(answer.members, api::groupMember);
    };
    auto store = [&storage = context_.storage, conversationId](const std::vector<GroupMember>& members,
                                                               int64_t) {
        return storage.replaceCachedGroupMembers(conversationId, members);
    };
    co_return co_await context_.cachedRead<api::GroupMemberListDTO>(std::move(endpoint), std::move(map),
                                                                    std::move(store));
}

QCoro::Task<NoteResult<std::vector<GroupRemoval>>>
GroupRepository::removals(EntityID<ConversationKind> conversationId) const {
    if (!canonicalUUIDString(conversationId)) {
        co_return refused();
    }
    Endpoint endpoint = Endpoint::removals(conversationId);
    auto answer = co_await backendRequest<api::GroupRemovalListDTO>(context_.api, std::move(endpoint),
                                                                    context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return mappedList<GroupRemoval>(answer->removals, api::groupRemoval);
}

QCoro::Task<NoteResult<std::vector<GroupLinkSummary>>>
GroupRepository::links(EntityID<ConversationKind> conversationId) const {
    if (!canonicalUUIDString(conversationId)) {
        co_return refused();
    }
    Endpoint endpoint = Endpoint::groupInvitations(conversationId);
    auto answer = co_await backendRequest<api::GroupInvitationListDTO>(context_.api, std::move(endpoint),
                                                                       context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    co_return mappedList<GroupLinkSummary>(answer->invitations, api::groupLinkSummary);
}

QCoro::Task<NoteResult<void>> GroupRepository::revokeLink(EntityID<ConversationKind> conversationId,
                                                          std::string invitationId) const {
    if (!canonicalUUIDString(conversationId) || !canonicalUUIDString(invitationId)) {
        co_return refused();
    }
    Endpoint endpoint = Endpoint::revokeGroupInvitation(conversationId, invitationId);
    auto revoked = co_await backendCall(context_.api, std::move(endpoint), context_.cancellation);
    if (!revoked && !refusedWith(revoked.error(), {404})) {
        co_return revoked;
    }
    co_return NoteResult<void>();
}

QCoro::Task<NoteResult<void>> GroupRepository::leave(EntityID<ConversationKind> conversationId) const {
    if (!canonicalUUIDString(conversationId)) {
        co_return refused();
    }
    Endpoint endpoint = Endpoint::leaveGroup(conversationId);
    auto left = co_await backendCall(context_.api, std::move(endpoint), context_.cancellation);
    if (!left) {
        co_return left;
    }
    auto cleared = co_await context_.storage.replaceCachedGroupMembers(conversationId, {});
    if (cleared) {
        auto marked = co_await context_.storage.markGroupInaccessible(conversationId);
        checkCacheWrite(marked);
    } else {
        logCacheWriteFailure();
    }
    co_await conversations_->forgetConversation(std::move(conversationId));
    co_return NoteResult<void>();
}

QCoro::Task<NoteResult<GroupInvitationPreview>> GroupRepository::previewInvitation(std::string token) const {
    auto endpoint = Endpoint::resolveGroupInvitation(token);
    if (!endpoint) {
        co_return refused();
    }
    auto built = std::move(*endpoint);
    auto answer = co_await backendRequest<api::GroupInvitationPreviewDTO>(context_.api, std::move(built),
                                                                          context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    if (!canonicalUUIDString(answer->conversationId)) {
        co_return refused();
    }
    co_return api::groupInvitationPreview(*answer);
}

QCoro::Task<NoteResult<std::string>> GroupRepository::acceptInvitation(std::string token) const {
    auto endpoint = Endpoint::acceptGroupInvitation(token);
    if (!endpoint) {
        co_return refused();
    }
    auto built = std::move(*endpoint);
    auto answer = co_await backendRequest<api::GroupJoinResultDTO>(context_.api, std::move(built),
                                                                   context_.cancellation);
    if (!answer) {
        co_return std::unexpected(answer.error());
    }
    auto joined = canonicalUUIDString(answer->conversationId);
    if (!joined) {
        co_return refused();
    }
    // The joined group reaches the list now; a failure leaves it to the next refresh.
    (void)co_await conversations_->refresh();
    co_return std::move(*joined);
}

} // namespace orvi
