#include "Orvi/API/Bodies/RelationshipBodies.h"
#include "Orvi/App/CanvasAssembly.h"
#include "Orvi/Services/Contacts.h"
#include "Orvi/Services/ConversationRepository.h"
#include "tests/Orvi/Services/ServicesTesting.h"

namespace orvi::testing {
namespace {

class IdeaAudienceSourceTest : public ServicesTest {
  protected:
    std::shared_ptr<ConversationRepository> conversations =
        std::make_shared<ConversationRepository>(context());
    std::shared_ptr<Contacts> contacts = std::make_shared<Contacts>(context(), conversations);

    IdeaAudience audience(const CanvasScreenState::IdeaAudienceSource& source,
                          std::optional<std::string> conversation, std::optional<std::string> peer) {
        return await(source(std::move(conversation), std::move(peer)));
    }
    void becomePartners() {
        const auto proposal =
            server.sendAs(bob, "POST", "api/v1/partner-requests", R"({"userId":")" + alice.userId + R"("})")
                .as<api::PartnerRequestResponseDTO>(201);
        ASSERT_EQ(server
                      .sendAs(alice, "POST",
                              "api/v1/partner-requests/" + proposal.requestId.value_or("") + "/accept")
                      .status,
                  200);
    }
};

TEST_F(IdeaAudienceSourceTest, ReadsTheCachedConversationsAndRelationshipsOfTheSignedInUser) {
    becomePartners();
    const auto group = await(contacts->createGroup("Hikers"));
    ASSERT_TRUE(group);
    const auto source = ideaAudienceSource(conversations, contacts, alice.userId);

    EXPECT_EQ(audience(source, conversationId, std::nullopt), IdeaAudience::friend_)
        << "nothing is cached yet, so the partner is not known";

    ASSERT_TRUE(await(conversations->refresh()));
    ASSERT_TRUE(await(contacts->social().refreshRelationships()));
    EXPECT_EQ(audience(source, conversationId, std::nullopt), IdeaAudience::partner);
    EXPECT_EQ(audience(source, std::nullopt, bob.userId), IdeaAudience::partner);
    EXPECT_EQ(audience(source, *group, std::nullopt), IdeaAudience::group);
    EXPECT_EQ(audience(source, "a conversation not in the list", std::nullopt), IdeaAudience::friend_);
}

TEST_F(IdeaAudienceSourceTest, WithoutContactsOrConversationsIdeasAreAFriends) {
    becomePartners();
    ASSERT_TRUE(await(conversations->refresh()));
    ASSERT_TRUE(await(contacts->social().refreshRelationships()));

    EXPECT_EQ(
        audience(ideaAudienceSource(conversations, nullptr, alice.userId), conversationId, std::nullopt),
        IdeaAudience::friend_);
    EXPECT_EQ(audience(ideaAudienceSource(nullptr, contacts, alice.userId), conversationId, std::nullopt),
              IdeaAudience::friend_)
        << "the conversation is unknown and no peer was given";
    EXPECT_EQ(audience(ideaAudienceSource(nullptr, contacts, alice.userId), std::nullopt, bob.userId),
              IdeaAudience::partner);
}

} // namespace
} // namespace orvi::testing
