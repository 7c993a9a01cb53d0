#include "Orvi/Contacts/ContactsModel.h"

#include "Orvi/Domain/CanonicalUUID.h"

#include <QString>

#include <algorithm>

namespace orvi {

namespace {

// A failure as the screen shows it: a cancellation counts as unknown.
DomainError shown(const NoteFailure& failure) {
    return domainError(failure).value_or(DomainError::unknown());
}

template <class T> std::optional<DomainError> outcome(const NoteResult<T>& result) {
    return result ? std::nullopt : std::optional(shown(result.error()));
}

std::vector<PendingRequest> pending(const std::vector<PendingRequest>& requests) {
    std::vector<PendingRequest> kept;
    std::ranges::copy_if(requests, std::back_inserter(kept), [](const PendingRequest& request) {
        return request.status == PendingRequest::Status::pending;
    });
    return kept;
}

// The name as the people order compares it: canonically composed, lower case, by scalar value.
std::u32string sortKey(const std::string& name) {
    const QList<uint> scalars =
        QString::fromStdString(name).normalized(QString::NormalizationForm_C).toLower().toUcs4();
    return {scalars.begin(), scalars.end()};
}

} // namespace

ContactsModel::ContactsModel(std::shared_ptr<ContactsWorking> contacts) : contacts_(std::move(contacts)) {}

void ContactsModel::setAsking(std::optional<Asking> asking) {
    asking_ = std::move(asking);
    notifyChanged();
}

QCoro::Task<void> ContactsModel::load() {
    std::shared_ptr<ContactsWorking> contacts = contacts_;
    if (!known_) {
        std::optional<std::vector<Relationship>> cached = co_await contacts->cachedRelationships();
        if (cached) {
            assign(relationships_, std::move(*cached));
            assign(known_, true);
        }
    }
    std::map<std::string, std::string> chats = co_await contacts->directConversations();
    assign(directChats_, std::move(chats));

    std::optional<DomainError> failure;
    auto refreshed = co_await contacts->refreshRelationships();
    if (refreshed) {
        assign(relationships_, std::move(*refreshed));
        assign(known_, true);
    } else {
        failure = shown(refreshed.error());
    }
    // A failure of the friend requests is never shown.
    auto requests = co_await contacts->friendRequests();
    if (requests) {
        assign(incomingRequests_, pending(requests->incoming));
        assign(outgoingRequests_, pending(requests->outgoing));
    }
    auto proposals = co_await contacts->partnerRequests();
    if (proposals) {
        assign(incomingProposals_, pending(proposals->incoming));
        assign(outgoingProposals_, pending(proposals->outgoing));
    } else if (!failure) {
        failure = shown(proposals.error());
    }
    assign(error_, std::move(failure));
    std::map<std::string, std::string> again = co_await contacts->directConversations();
    assign(directChats_, std::move(again));
}

QCoro::Task<void> ContactsModel::run(std::string key, Action action) {
    if (busy_) {
        co_return;
    }
    std::shared_ptr<ContactsWorking> contacts = contacts_;
    assign(busy_, std::move(key));
    assign(error_, std::nullopt);
    if (asking_) {
        setAsking(std::nullopt);
    }
    std::optional<DomainError> failure = co_await action(*contacts);
    assign(busy_, std::nullopt);
    co_await load();
    if (failure) {
        assign(error_, std::move(failure));
    }
}

template <class Argument>
QCoro::Task<void> ContactsModel::runCall(std::string key, Call<Argument> call, Argument argument) {
    Action action = [call,
                     argument](const ContactsWorking& contacts) -> QCoro::Task<std::optional<DomainError>> {
        Argument sent = argument;
        auto result = co_await (contacts.*call)(std::move(sent));
        co_return outcome(result);
    };
    co_await run(std::move(key), std::move(action));
}

QCoro::Task<void> ContactsModel::acceptRequest(PendingRequest request) {
    std::string key = request.otherUserId;
    Action action = [this,
                     request](const ContactsWorking& contacts) -> QCoro::Task<std::optional<DomainError>> {
        PendingRequest accepted = request;
        auto made = co_await contacts.acceptFriendRequest(std::move(accepted));
        if (made) {
            assign(justFriends_, *made);
        }
        co_return outcome(made);
    };
    co_await run(std::move(key), std::move(action));
}

QCoro::Task<void> ContactsModel::declineRequest(PendingRequest request) {
    std::string key = request.otherUserId;
    std::string argument = request.requestId;
    co_await runCall(std::move(key), &ContactsWorking::declineFriendRequest, std::move(argument));
}

QCoro::Task<void> ContactsModel::cancelRequest(PendingRequest request) {
    std::string key = request.otherUserId;
    std::string argument = request.requestId;
    co_await runCall(std::move(key), &ContactsWorking::cancelFriendRequest, std::move(argument));
}

QCoro::Task<void> ContactsModel::acceptProposal(PendingRequest proposal) {
    std::string key = proposal.otherUserId;
    Action action = [this,
                     proposal](const ContactsWorking& contacts) -> QCoro::Task<std::optional<DomainError>> {
        PendingRequest accepted = proposal;
        auto made = co_await contacts.acceptPartnerRequest(std::move(accepted));
        // Partners already: nothing new to celebrate.
        if (made && *made) {
            assign(justPartnered_, **made);
        }
        co_return outcome(made);
    };
    co_await run(std::move(key), std::move(action));
}

QCoro::Task<void> ContactsModel::declineProposal(PendingRequest proposal) {
    std::string key = proposal.otherUserId;
    std::string argument = proposal.requestId;
    co_await runCall(std::move(key), &ContactsWorking::declinePartnerRequest, std::move(argument));
}

QCoro::Task<void> ContactsModel::cancelProposal(PendingRequest proposal) {
    std::string key = proposal.otherUserId;
    std::string argument = proposal.requestId;
    co_await runCall(std::move(key), &ContactsWorking::cancelPartnerRequest, std::move(argument));
}

QCoro::Task<void> ContactsModel::propose(std::string peer) {
    std::string key = peer;
    EntityID<UserKind> argument(peer);
    co_await runCall(std::move(key), &ContactsWorking::proposePartner, std::move(argument));
}

QCoro::Task<void> ContactsModel::remove(std::string peer) {
    if (busy_) {
        co_return;
    }
    // The backend removes a relationship by its own id; an unknown person's removal fails as malformed.
    const auto removed = std::ranges::find(relationships_, peer, &Relationship::peerUserId);
    std::string argument = removed == relationships_.end() ? std::string() : removed->relationshipId;
    std::vector<Relationship> kept;
    std::ranges::copy_if(relationships_, std::back_inserter(kept),
                         [&](const Relationship& relationship) { return relationship.peerUserId != peer; });
    assign(relationships_, std::move(kept));
    std::string key = peer;
    co_await runCall(std::move(key), &ContactsWorking::removeRelationship, std::move(argument));
}

bool ContactsModel::hasPartner() const {
    return std::ranges::any_of(relationships_, [](const Relationship& relationship) {
        return relationship.type == RelationshipType::partner;
    });
}

std::vector<Relationship> ContactsModel::people() const {
    std::vector<std::pair<std::u32string, Relationship>> keyed;
    for (const Relationship& relationship : relationships_) {
        keyed.emplace_back(sortKey(relationship.peerDisplayName), relationship);
    }
    std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) {
        const bool aPartner = a.second.type == RelationshipType::partner;
        const bool bPartner = b.second.type == RelationshipType::partner;
        return aPartner != bPartner ? aPartner : a.first < b.first;
    });
    std::vector<Relationship> people;
    for (auto& [key, relationship] : keyed) {
        people.push_back(std::move(relationship));
    }
    return people;
}

std::optional<PendingRequest> ContactsModel::incomingProposal(const std::string& peer) const {
    const auto found = std::ranges::find(incomingProposals_, peer, &PendingRequest::otherUserId);
    return found == incomingProposals_.end() ? std::nullopt : std::optional(*found);
}

bool ContactsModel::hasOutgoingProposal(const std::string& peer) const {
    return std::ranges::find(outgoingProposals_, peer, &PendingRequest::otherUserId) !=
           outgoingProposals_.end();
}

bool ContactsModel::canPropose(const Relationship& relationship) const {
    return relationship.type != RelationshipType::partner && !hasPartner() && !relationship.peerHasPartner &&
           !hasOutgoingProposal(relationship.peerUserId) && !incomingProposal(relationship.peerUserId);
}

std::optional<Route> ContactsModel::route(const std::string& peer) const {
    if (const auto chat = directChats_.find(peer); chat != directChats_.end()) {
        if (std::optional<std::string> id = canonicalUUIDString(chat->second)) {
            return Route::Conversation{EntityID<ConversationKind>(std::move(*id)), std::nullopt};
        }
    }
    if (std::optional<std::string> id = canonicalUUIDString(peer)) {
        return Route::PeerDraft{EntityID<UserKind>(std::move(*id))};
    }
    return std::nullopt;
}

} // namespace orvi
