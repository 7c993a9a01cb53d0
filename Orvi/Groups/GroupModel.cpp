#include "Orvi/Groups/GroupModel.h"

#include "Orvi/Groups/GroupName.h"
#include "Orvi/Groups/NameOrder.h"
#include "Orvi/Services/ServiceRefusal.h"

#include <algorithm>
#include <tuple>

namespace orvi {

namespace {

int roleRank(GroupRole role) {
    return static_cast<int>(role);
}

} // namespace

std::unique_ptr<GroupModel> GroupModel::make(EntityID<ConversationKind> conversationId,
                                             std::shared_ptr<GroupManaging> work) {
    return std::unique_ptr<GroupModel>(new GroupModel(std::move(conversationId), std::move(work)));
}

std::vector<GroupMember> GroupModel::orderedMembers() const {
    std::vector<GroupMember> ordered = members_;
    const auto key = [this](const GroupMember& member) {
        return std::tuple(!(me_ && *me_ == member.userId), roleRank(member.role),
                          nameOrderKey(member.displayName));
    };
    std::ranges::stable_sort(ordered,
                             [&](const GroupMember& a, const GroupMember& b) { return key(a) < key(b); });
    return ordered;
}

std::vector<Relationship> GroupModel::addableContacts() const {
    std::vector<Relationship> addable;
    for (const auto& contact : contacts_) {
        const bool member = std::ranges::any_of(
            members_, [&](const GroupMember& each) { return each.userId == contact.peerUserId; });
        if (!member || added_.contains(contact.peerUserId)) {
            addable.push_back(contact);
        }
    }
    std::ranges::stable_sort(addable, [](const Relationship& a, const Relationship& b) {
        return nameOrderKey(a.peerDisplayName) < nameOrderKey(b.peerDisplayName);
    });
    return addable;
}

std::set<std::string> GroupModel::contactIds() const {
    std::set<std::string> ids;
    for (const auto& contact : contacts_) {
        ids.insert(contact.peerUserId);
    }
    return ids;
}

bool GroupModel::canManage() const {
    return detail_ && (detail_->myRole == GroupRole::owner || detail_->myRole == GroupRole::admin);
}

std::vector<MemberOption> GroupModel::options(const EntityID<UserKind>& userId, GroupRole role) const {
    if (me_ && *me_ == userId) {
        return {};
    }
    const bool known = contactIds().contains(userId) || requestedIds_.contains(userId);
    if (!detail_) {
        return known ? std::vector<MemberOption>{} : std::vector{MemberOption::addFriend};
    }
    const GroupRole mine = detail_->myRole;
    std::vector<MemberOption> offered;
    if (mine == GroupRole::owner) {
        offered.push_back(role == GroupRole::admin ? MemberOption::makeMember : MemberOption::makeAdmin);
        offered.push_back(MemberOption::transferOwnership);
    }
    if (!known) {
        offered.push_back(MemberOption::addFriend);
    }
    if (role != GroupRole::owner &&
        (mine == GroupRole::owner || (mine == GroupRole::admin && role == GroupRole::member))) {
        offered.push_back(MemberOption::remove);
    }
    return offered;
}

QCoro::Task<> GroupModel::load() {
    auto c = conversationId_;
    auto cached = co_await work_->cachedGroup(std::move(c));
    if (cached && cached->accessible) {
        assign(detail_, cached->detail);
        auto group = conversationId_;
        auto members = co_await work_->cachedMembers(std::move(group));
        assign(members_, std::move(members));
        assign(loading_, false);
    }
    co_await refresh();
}

QCoro::Task<> GroupModel::followMembership(CancellationToken stop) {
    auto watch = work_->watchConversations();
    const auto closing = stop.onCancel([&watch] { watch.close(); });
    std::optional<std::pair<int64_t, std::vector<ConversationMember>>> seen;
    while (auto list = co_await watch.next()) {
        const auto group = std::ranges::find(*list, conversationId_, &Conversation::conversationId);
        if (group == list->end()) {
            continue;
        }
        auto membership = std::pair(group->membershipVersion, group->members);
        const bool changed = seen && *seen != membership;
        seen = std::move(membership);
        if (changed && !stop.isCancelled()) {
            co_await refresh();
        }
    }
}

QCoro::Task<> GroupModel::refresh() {
    const int64_t token = ++generation_;
    auto c = conversationId_;
    auto group = co_await work_->group(std::move(c));
    c = conversationId_;
    auto members = co_await work_->members(std::move(c));
    c = conversationId_;
    auto removals = co_await work_->removals(std::move(c));
    c = conversationId_;
    auto links = co_await work_->links(std::move(c));
    auto relationships = co_await work_->relationships();
    auto requested = co_await work_->sentRequestIds();
    auto me = co_await work_->myUserId();
    if (generation_ != token) {
        co_return;
    }
    assign(loading_, false);
    if (me) {
        assign(me_, std::move(me));
    }
    if (relationships) {
        assign(contacts_, std::move(*relationships));
    }
    if (requested) {
        assign(requestedIds_, std::move(*requested));
    }
    if (group) {
        assign(detail_, std::move(*group));
        if (members) {
            assign(members_, std::move(*members));
        }
        assign(removals_, removals.value_or(std::vector<GroupRemoval>()));
        std::vector<GroupLinkSummary> active;
        for (auto& link : links.value_or(std::vector<GroupLinkSummary>())) {
            if (link.active) {
                active.push_back(std::move(link));
            }
        }
        assign(links_, std::move(active));
        assign(gone_, false);
        // A group that is back is no longer shown as left.
        if (error_ == "group_error_load" || error_ == "group_error_left") {
            assign(error_, std::nullopt);
        }
        co_await work_->refreshConversationList();
    } else if (refusedWith(group.error(), {403, 404})) {
        assign(gone_, true);
        assign(detail_, std::nullopt);
        assign(members_, std::vector<GroupMember>());
        assign(removals_, std::vector<GroupRemoval>());
        assign(links_, std::vector<GroupLinkSummary>());
        assign(freshLink_, std::nullopt);
        assign(error_, QString("group_error_left"));
    } else if (!detail_) {
        assign(error_, QString("group_error_load"));
    }
}

QCoro::Task<> GroupModel::addMember(EntityID<UserKind> userId) {
    if (adding_.contains(userId)) {
        co_return;
    }
    adding_.insert(userId);
    addErrors_.erase(userId);
    notifyChanged();
    auto u = userId;
    auto c = conversationId_;
    auto done = co_await work_->addMember(std::move(u), std::move(c));
    adding_.erase(userId);
    if (done) {
        added_.insert(userId);
        notifyChanged();
        co_await refresh();
    } else {
        addErrors_[userId] = addMemberErrorKey(done.error());
        notifyChanged();
    }
}

QCoro::Task<> GroupModel::rename(std::string name) {
    const std::string trimmed = GroupName::trimmed(name);
    if (!GroupName::usable(trimmed) || (detail_ && detail_->name == trimmed)) {
        co_return;
    }
    Change change = [work = work_, c = conversationId_, trimmed] { return work->rename(c, trimmed); };
    co_await guarded(std::move(change));
}

QCoro::Task<> GroupModel::removeMember(EntityID<UserKind> userId) {
    Change change = [work = work_, c = conversationId_, userId] { return work->removeMember(userId, c); };
    co_await guarded(std::move(change));
}

QCoro::Task<> GroupModel::allowRejoin(EntityID<UserKind> userId) {
    Change change = [work = work_, c = conversationId_, userId] { return work->allowRejoin(userId, c); };
    co_await guarded(std::move(change));
}

QCoro::Task<> GroupModel::makeAdmin(EntityID<UserKind> userId) {
    Change change = [work = work_, c = conversationId_, userId] {
        return work->setRole(GroupRole::admin, userId, c);
    };
    co_await guarded(std::move(change));
}

QCoro::Task<> GroupModel::makeMember(EntityID<UserKind> userId) {
    Change change = [work = work_, c = conversationId_, userId] {
        return work->setRole(GroupRole::member, userId, c);
    };
    co_await guarded(std::move(change));
}

QCoro::Task<> GroupModel::transferOwnership(EntityID<UserKind> userId) {
    Change change = [work = work_, c = conversationId_, userId] {
        return work->transferOwnership(userId, c);
    };
    co_await guarded(std::move(change));
}

QCoro::Task<> GroupModel::addFriend(EntityID<UserKind> userId) {
    Change change = [work = work_, userId] { return work->sendFriendRequest(userId); };
    co_await guarded(std::move(change));
}

QCoro::Task<> GroupModel::revokeLink(std::string invitationId) {
    Change change = [work = work_, c = conversationId_, invitationId] {
        return work->revokeLink(invitationId, c);
    };
    co_await guarded(std::move(change));
}

bool GroupModel::begin() {
    if (busy_) {
        return false;
    }
    assign(busy_, true);
    assign(error_, std::nullopt);
    return true;
}

QCoro::Task<> GroupModel::guarded(Change change) {
    if (!begin()) {
        co_return;
    }
    auto pending = change();
    auto done = co_await std::move(pending);
    if (!done) {
        assign(error_, QString("group_error_generic"));
    }
    co_await refresh();
    assign(busy_, false);
}

QCoro::Task<> GroupModel::createLink() {
    if (!begin()) {
        co_return;
    }
    auto c = conversationId_;
    auto link = co_await work_->createLink(std::move(c));
    if (link) {
        assign(freshLink_, std::move(link->url));
    } else {
        assign(error_, QString("group_error_generic"));
    }
    assign(busy_, false);
    co_await refresh();
}

QCoro::Task<> GroupModel::leave() {
    if (!begin()) {
        co_return;
    }
    auto c = conversationId_;
    auto done = co_await work_->leave(std::move(c));
    if (done) {
        assign(left_, true);
    } else {
        assign(error_, QString(refusedWith(done.error(), {409}) ? "group_error_transfer_first"
                                                                : "group_error_generic"));
    }
    assign(busy_, false);
}

QString GroupModel::addMemberErrorKey(const NoteFailure& failure) {
    const auto error = domainError(failure);
    if (!error) {
        return "group_add_failed";
    }
    if (const auto* service = std::get_if<DomainError::Service>(&error->value)) {
        if (service->code == "GROUP_FULL") {
            return "group_add_full";
        }
        if (service->code == "REMOVED_FROM_GROUP") {
            return "group_add_removed";
        }
    }
    if (std::holds_alternative<DomainError::Offline>(error->value)) {
        return "group_add_offline";
    }
    return "group_add_failed";
}

} // namespace orvi
