#include "Orvi/Conversations/ConversationMenuWork.h"

#include "Orvi/Conversations/ConversationReading.h"
#include "Orvi/Services/Contacts.h"
#include "Orvi/Services/PushLog.h"
#include "Orvi/Services/PushRegistration.h"

#include <algorithm>
#include <set>

namespace orvi {

ConversationMenuWork::ConversationMenuWork(std::shared_ptr<Contacts> contacts,
                                           std::shared_ptr<ConversationReading> reads,
                                           Preferences preferences, std::function<void()> mutesChanged)
    : contacts_(std::move(contacts)), reads_(std::move(reads)), preferences_(std::move(preferences)),
      mutesChanged_(std::move(mutesChanged)) {}

QCoro::Task<std::optional<std::string>> ConversationMenuWork::me() {
    co_return co_await reads_->me();
}

QCoro::Task<std::optional<Conversation>>
ConversationMenuWork::conversation(EntityID<ConversationKind> conversationId) {
    co_return co_await reads_->conversation(ConversationReading::ConversationID(std::move(conversationId)));
}

QCoro::Task<std::optional<std::vector<Relationship>>> ConversationMenuWork::cachedRelationships() {
    co_return co_await contacts_->cachedRelationships();
}

QCoro::Task<NoteResult<std::vector<Relationship>>> ConversationMenuWork::refreshRelationships() {
    co_return co_await contacts_->social().refreshRelationships();
}

QCoro::Task<NoteResult<std::optional<PendingRequest>>>
ConversationMenuWork::pendingProposal(EntityID<UserKind> userId) {
    const NoteResult<PendingLists> lists = co_await contacts_->partnerRequests();
    if (!lists) {
        co_return std::unexpected(lists.error());
    }
    const auto waiting = std::ranges::find_if(lists->outgoing, [&](const PendingRequest& request) {
        return request.otherUserId == userId && request.status == PendingRequest::Status::pending;
    });
    co_return waiting == lists->outgoing.end() ? std::nullopt : std::optional(*waiting);
}

QCoro::Task<NoteResult<void>> ConversationMenuWork::proposePartner(EntityID<UserKind> userId) {
    co_return co_await contacts_->proposePartner(std::move(userId));
}

QCoro::Task<NoteResult<void>> ConversationMenuWork::cancelProposal(std::string requestId) {
    co_return co_await contacts_->cancelPartnerRequest(std::move(requestId));
}

QCoro::Task<NoteResult<void>> ConversationMenuWork::removeFriend(std::string relationshipId) {
    co_return co_await contacts_->removeRelationship(std::move(relationshipId));
}

QCoro::Task<NoteResult<void>> ConversationMenuWork::removePartner(std::string relationshipId) {
    co_return co_await contacts_->endPartnership(std::move(relationshipId));
}

QCoro::Task<NoteResult<void>> ConversationMenuWork::leaveGroup(EntityID<ConversationKind> conversationId) {
    co_return co_await contacts_->leaveGroup(std::move(conversationId));
}

bool ConversationMenuWork::isMuted(const EntityID<ConversationKind>& conversationId) const {
    const std::vector<std::string> muted = preferences_.stringList(PushRegistration::mutedKey, {});
    return std::ranges::find(muted, conversationId) != muted.end();
}

void ConversationMenuWork::setMuted(const EntityID<ConversationKind>& conversationId, bool muted) {
    // A std::set of std::string orders by bytes, which for UTF-8 is the order of the code points.
    std::set<std::string> ids;
    for (std::string& id : preferences_.stringList(PushRegistration::mutedKey, {})) {
        ids.insert(std::move(id));
    }
    if (muted) {
        ids.insert(conversationId);
    } else {
        ids.erase(conversationId);
    }
    if (!preferences_.set(PushRegistration::mutedKey, std::vector<std::string>(ids.begin(), ids.end()))) {
        // The backend's copy is uploaded from the stored list, which stays as it was.
        qCWarning(pushLog) << "The muted conversations could not be saved";
    }
    if (mutesChanged_) {
        mutesChanged_();
    }
}

} // namespace orvi
