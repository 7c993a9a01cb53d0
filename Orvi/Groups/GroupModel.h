#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Groups/GroupManaging.h"
#include "Orvi/Groups/MemberOption.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

// One group as its management screen shows it: the detail, the members with their roles, the
// removed people, the active links, the user's contacts, and the outcome of every change. Changes of
// the group run one at a time under `busy`; a call meanwhile is dropped. Adds run side by side, one
// per person. Only the newest refresh applies what it read. Whoever starts its operations holds them
// until they end, and goes before the model. Main thread.
class GroupModel : public ObservableObject {
    Q_OBJECT
  public:
    static std::unique_ptr<GroupModel> make(EntityID<ConversationKind> conversationId,
                                            std::shared_ptr<GroupManaging> work);

    const EntityID<ConversationKind>& conversationId() const { return conversationId_; }
    bool loading() const { return loading_; }
    const std::optional<GroupDetail>& detail() const { return detail_; }
    const std::vector<GroupMember>& members() const { return members_; }
    const std::vector<GroupRemoval>& removals() const { return removals_; }
    const std::vector<GroupLinkSummary>& links() const { return links_; }
    const std::optional<std::string>& freshLink() const { return freshLink_; }
    const std::optional<std::string>& me() const { return me_; }
    const std::vector<Relationship>& contacts() const { return contacts_; }
    const std::set<std::string>& requestedIds() const { return requestedIds_; }
    bool busy() const { return busy_; }
    const std::optional<QString>& error() const { return error_; }
    bool gone() const { return gone_; }
    bool left() const { return left_; }
    const std::set<std::string>& added() const { return added_; }
    const std::map<std::string, QString>& addErrors() const { return addErrors_; }
    // The people whose add is on its way.
    const std::set<std::string>& adding() const { return adding_; }

    // The user first, then owners, admins and members, then names regardless of case.
    std::vector<GroupMember> orderedMembers() const;
    // Contacts who are not members, and those added in this visit, by name regardless of case.
    std::vector<Relationship> addableContacts() const;
    std::set<std::string> contactIds() const;
    bool canManage() const;
    std::vector<MemberOption> options(const EntityID<UserKind>& userId, GroupRole role) const;

    // The cached group at once, then the server's.
    QCoro::Task<> load();
    QCoro::Task<> refresh();
    // While the screen shows: the group's members as the conversation list next tells of them,
    // asked for again whenever its membership changes (someone joined, rejoined, left or was
    // removed), until `stop` is cancelled.
    QCoro::Task<> followMembership(CancellationToken stop);
    // A second add of one person while the first is on its way is dropped.
    QCoro::Task<> addMember(EntityID<UserKind> userId);
    // A blank name, one over the limit or the current name changes nothing.
    QCoro::Task<> rename(std::string name);
    QCoro::Task<> removeMember(EntityID<UserKind> userId);
    QCoro::Task<> allowRejoin(EntityID<UserKind> userId);
    QCoro::Task<> makeAdmin(EntityID<UserKind> userId);
    QCoro::Task<> makeMember(EntityID<UserKind> userId);
    QCoro::Task<> transferOwnership(EntityID<UserKind> userId);
    QCoro::Task<> addFriend(EntityID<UserKind> userId);
    QCoro::Task<> createLink();
    QCoro::Task<> revokeLink(std::string invitationId);
    QCoro::Task<> leave();
    void clearFreshLink() { assign(freshLink_, std::nullopt); }

    // The message key of a failed add.
    static QString addMemberErrorKey(const NoteFailure& failure);

  private:
    using Change = std::function<QCoro::Task<NoteResult<void>>()>;

    GroupModel(EntityID<ConversationKind> conversationId, std::shared_ptr<GroupManaging> work)
        : conversationId_(std::move(conversationId)), work_(std::move(work)) {}

    // Runs `change` under the busy guard, then refreshes.
    QCoro::Task<> guarded(Change change);
    bool begin();

    EntityID<ConversationKind> conversationId_;
    std::shared_ptr<GroupManaging> work_;
    bool loading_ = true;
    std::optional<GroupDetail> detail_;
    std::vector<GroupMember> members_;
    std::vector<GroupRemoval> removals_;
    std::vector<GroupLinkSummary> links_;
    std::optional<std::string> freshLink_;
    std::optional<std::string> me_;
    std::vector<Relationship> contacts_;
    std::set<std::string> requestedIds_;
    bool busy_ = false;
    std::optional<QString> error_;
    bool gone_ = false;
    bool left_ = false;
    std::set<std::string> added_;
    std::map<std::string, QString> addErrors_;
    std::set<std::string> adding_;
    int64_t generation_ = 0;
};

} // namespace orvi
