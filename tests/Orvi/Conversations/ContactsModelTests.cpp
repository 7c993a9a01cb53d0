#include "Orvi/Contacts/ContactsModel.h"
#include "tests/Orvi/Contacts/ContactsPeople.h"

#include "Orvi/Domain/CancellationError.h"
#include "tests/Orvi/Conversations/ScriptedContacts.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QCoroTimer>
#include <QTest>

namespace orvi {
namespace {

using contactsPeople::ada;
using contactsPeople::bea;
const std::string chat = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f";

Relationship friendOf(const std::string& peer, const std::string& name,
                      RelationshipType type = RelationshipType::friend_, bool peerHasPartner = false) {
    return {"r-" + name, type, 1, peer, name, peerHasPartner};
}

PendingRequest request(const std::string& peer,
                       PendingRequest::Status status = PendingRequest::Status::pending) {
    return {"q-" + peer, PendingRequest::Direction::incoming, status, peer, "Someone"};
}

struct ContactsModelTest : ::testing::Test {
    std::shared_ptr<ScriptedContacts> contacts = std::make_shared<ScriptedContacts>();
    ContactsModel model{contacts};
    template <class Task> void await(Task task) { QCoro::waitFor(std::move(task)); }
};

TEST_F(ContactsModelTest, RelationshipsAreKnownFromTheFirstStoreOrServerAnswerAndTheStoreIsReadUntilThen) {
    contacts->server = noteFailed(DomainError::offline());
    await(model.load());
    EXPECT_FALSE(model.known()) << "an empty store never synced knows nothing";
    contacts->cached = std::vector<Relationship>{};
    await(model.load());
    EXPECT_TRUE(model.known()) << "a cached empty list after a sync counts";
    await(model.load());
    EXPECT_EQ(std::ranges::count(contacts->calls, std::string("cached")), 2) << "not read once known";
}

TEST_F(ContactsModelTest, TheLoadShowsTheRelationshipFailureFirstThenTheProposalsNeverTheFriendRequests) {
    struct Case {
        bool relationshipsFail, friendsFail, partnersFail;
        std::optional<DomainError> shown;
    };
    const DomainError refresh = DomainError::offline();
    const DomainError proposals = DomainError::service(500);
    for (const Case& row : std::vector<Case>{{true, false, true, refresh},
                                             {false, false, true, proposals},
                                             {false, true, false, std::nullopt},
                                             {false, false, false, std::nullopt}}) {
        contacts->server =
            row.relationshipsFail ? noteFailed(refresh) : NoteResult<std::vector<Relationship>>{};
        contacts->friends = row.friendsFail ? noteFailed(DomainError::storage()) : NoteResult<PendingLists>{};
        contacts->partners = row.partnersFail ? noteFailed(proposals) : NoteResult<PendingLists>{};
        await(model.load());
        EXPECT_EQ(model.error(), row.shown);
    }
}

TEST_F(ContactsModelTest, OnlyPendingRequestsAreListedAndAnAcceptedOneIsCelebrated) {
    contacts->friends = PendingLists{{request(ada), request(bea, PendingRequest::Status::declined)},
                                     {request(bea, PendingRequest::Status::accepted)}};
    await(model.load());
    EXPECT_EQ(model.incomingRequests(), std::vector<PendingRequest>{request(ada)});
    EXPECT_TRUE(model.outgoingRequests().empty());

    await(model.acceptRequest(request(ada)));
    EXPECT_EQ(model.justFriends(), (MadeConnection{EntityID<UserKind>(ada), "Someone"}));
    model.setJustPartnered(MadeConnection{EntityID<UserKind>(bea), "Bea"});
    await(model.acceptProposal(request(bea)));
    EXPECT_EQ(model.justPartnered(), (MadeConnection{EntityID<UserKind>(bea), "Bea"}))
        << "no connection leaves it as it was";
}

TEST_F(ContactsModelTest, OneActionAtATimeAndAnotherMeanwhileIsDroppedWithoutRemovingAnyone) {
    contacts->server = std::vector<Relationship>{friendOf(ada, "Ada"), friendOf(bea, "Bea")};
    await(model.load());
    contacts->hold = true;
    auto first = model.declineRequest(request(ada));
    EXPECT_EQ(model.busy(), ada);
    model.setAsking(ContactsModel::Asking{bea, ContactsModel::Question::remove});
    await(model.remove(bea));
    EXPECT_EQ(model.relationships().size(), 2u) << "dropped while busy: nobody removed";
    contacts->hold = false;
    await(std::move(first));
    EXPECT_EQ(model.busy(), std::nullopt);
    EXPECT_EQ(contacts->calls.back(), "decline q-" + ada);
}

TEST_F(ContactsModelTest, AFailedRemovalBringsThePersonBackAndItsFailureOutlastsTheReload) {
    contacts->server = std::vector<Relationship>{friendOf(ada, "Ada")};
    await(model.load());
    contacts->actionResult = noteFailed(DomainError::offline());
    contacts->hold = true;
    auto removal = model.remove(ada);
    EXPECT_TRUE(model.relationships().empty()) << "gone from the screen at once";
    contacts->hold = false;
    await(std::move(removal));
    EXPECT_EQ(contacts->calls.back(), "remove r-Ada") << "removed by the relationship's own id";
    EXPECT_EQ(model.relationships().size(), 1u);
    EXPECT_EQ(model.error(), DomainError::offline());

    contacts->actionResult = std::unexpected(NoteFailure(CancellationError{}));
    await(model.propose(ada));
    EXPECT_EQ(model.error(), DomainError::unknown()) << "a cancellation shows as unknown";
}

TEST_F(ContactsModelTest, ThePartnerComesFirstNamesIgnoreCaseAndProposingNeedsNobodyPartnered) {
    const Relationship partner = friendOf(bea, "zoe", RelationshipType::partner);
    contacts->server = std::vector<Relationship>{friendOf("p1", "bob"), friendOf("p2", "Ada"),
                                                 friendOf("p3", "BOB"), partner};
    await(model.load());
    std::vector<std::string> order;
    for (const Relationship& person : model.people()) {
        order.push_back(person.peerUserId);
    }
    EXPECT_EQ(order, (std::vector<std::string>{bea, "p2", "p1", "p3"}));
    EXPECT_FALSE(model.canPropose(partner));
    EXPECT_FALSE(model.canPropose(friendOf("p1", "bob"))) << "the user has a partner";

    contacts->server = std::vector<Relationship>{friendOf("p1", "Ann"),
                                                 friendOf("p2", "Bo", RelationshipType::friend_, true),
                                                 friendOf("p3", "Cy"), friendOf("p4", "Di")};
    contacts->partners = PendingLists{{request("p3")}, {request("p4")}};
    await(model.load());
    EXPECT_TRUE(model.canPropose(model.relationships()[0]));
    for (std::size_t index : {1, 2, 3}) {
        EXPECT_FALSE(model.canPropose(model.relationships()[index])) << index;
    }
}

TEST_F(ContactsModelTest, TheRouteIsTheDirectChatElseADraftForACanonicalPerson) {
    contacts->chats = {{ada, chat}, {bea, "NOT-A-UUID"}};
    await(model.load());
    EXPECT_EQ(model.route(ada), Route(Route::Conversation{EntityID<ConversationKind>(chat), std::nullopt}));
    EXPECT_EQ(model.route(bea), Route(Route::PeerDraft{EntityID<UserKind>(bea)}));
    std::string upper = ada;
    std::ranges::transform(upper, upper.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(model.route(upper), std::nullopt);
}

} // namespace
} // namespace orvi
