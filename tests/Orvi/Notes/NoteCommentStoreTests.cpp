#include "NotesTesting.h"
#include "Orvi/Notes/CommentSendTrigger.h"

#include <algorithm>

using namespace orvi;
using namespace orvi::testing;

namespace {

const std::string commentsPath = "/api/v1/conversations/*/notes/*/comments";

} // namespace

TEST_F(NotesTest, QueuedCommentsGoAHundredAtATimeAndARefreshReadsFourPagesAtMost) {
    const auto note = newNote();
    for (int i = 0; i < 250; ++i) {
        storeComment(note.noteId, "c" + std::to_string(i));
    }
    auto changes = comments->changes();
    const auto posts = countRequests("POST", commentsPath);
    EXPECT_EQ(await(comments->sendQueued()), CommentSendOutcome::settled);
    EXPECT_EQ(hits(posts), 3);
    EXPECT_TRUE(await(changes.next()));
    const auto thread = await(storage->commentThread(note.noteId)).value_or(std::vector<NoteComment>{});
    ASSERT_EQ(thread.size(), 250u);
    EXPECT_TRUE(std::ranges::all_of(thread, [](const auto& each) {
        return each.state == CommentState::saved && each.sequence.has_value();
    }));
    EXPECT_EQ(await(comments->sendQueued()), CommentSendOutcome::nothingQueued);
    EXPECT_EQ(await(comments->commentCounts())[note.noteId], 250);

    // Ten pages on the server: four are read, and a saved row the server never listed stays.
    auto stale = storeComment(note.noteId, "stale", CommentState::saved);
    const auto pages = countRequests("GET", commentsPath);
    EXPECT_TRUE(await(comments->refreshThread(conversationId, note.noteId)));
    EXPECT_EQ(hits(pages), 4);
    EXPECT_TRUE(commentStates(note.noteId).contains("stale"));

    // A whole thread read at once drops only the saved rows it no longer lists.
    const auto small = newNote();
    storeComment(small.noteId, "kept");
    EXPECT_EQ(await(comments->sendQueued()), CommentSendOutcome::settled);
    for (const auto state : {CommentState::saved, CommentState::queued, CommentState::blocked,
                             CommentState::live, CommentState::captured}) {
        storeComment(small.noteId, std::string("local-") + std::string(rawValue(state)), state);
    }
    EXPECT_TRUE(await(comments->refreshThread(conversationId, small.noteId)));
    EXPECT_EQ(commentStates(small.noteId),
              (std::map<std::string, CommentState>{{"kept", CommentState::saved},
                                                   {"local-queued", CommentState::queued},
                                                   {"local-blocked", CommentState::blocked},
                                                   {"local-live", CommentState::live},
                                                   {"local-captured", CommentState::captured}}));
    EXPECT_EQ(await(comments->capturedCommentIDs(small.noteId)), (IdSet{"local-captured"}));
    EXPECT_EQ(await(comments->ownLiveComments(small.noteId, alice.deviceId)).size(), 2u);
    EXPECT_TRUE(await(comments->ownLiveComments(small.noteId, bob.deviceId)).empty());

    // Ids that are not canonical send nothing.
    const auto before = hits(pages);
    for (const auto& [conversation, noteId] :
         {std::pair{EntityID<ConversationKind>(upperCase(conversationId.rawValue)), small.noteId},
          std::pair{conversationId, EntityID<NoteKind>("not-a-note")}}) {
        const auto refused = await(comments->refreshThread(conversation, noteId));
        ASSERT_FALSE(refused);
        EXPECT_EQ(domainError(refused.error()), DomainError::malformed());
    }
    EXPECT_EQ(hits(pages), before);
}

TEST_F(NotesTest, EachBatchIsSettledByTheServersAnswer) {
    const auto first = newNote();
    const auto second = newNote();
    const auto firstPath = "/api/v1/conversations/*/notes/" + first.noteId.rawValue + "/comments";
    const auto secondPath = "/api/v1/conversations/*/notes/" + second.noteId.rawValue + "/comments";
    storeComment(first.noteId, "a1");
    storeComment(second.noteId, "b1");

    // A note not posted yet keeps its comments for later.
    server.addFault(R"({"method":"POST","path":")" + firstPath +
                    R"(","action":"STATUS","status":409,"code":"NOTE_NOT_POSTED"})");
    server.addFault(R"({"method":"POST","path":")" + secondPath +
                    R"(","action":"STATUS","status":409,"code":"NOTE_NOT_POSTED"})");
    EXPECT_EQ(await(comments->sendQueued()), CommentSendOutcome::retryLater);
    clearFaults();
    // A device that is no longer registered, and a server error: both wait, and the pass says who.
    server.addFault(R"({"method":"POST","path":")" + firstPath +
                    R"(","action":"STATUS","status":403,"code":"ACCOUNT_NOT_REGISTERED"})");
    server.addFault(R"({"method":"POST","path":")" + secondPath + R"(","action":"STATUS","status":500})");
    EXPECT_EQ(await(comments->sendQueued()), CommentSendOutcome::unauthorized);
    EXPECT_EQ(commentStates(first.noteId).at("a1"), CommentState::queued);
    EXPECT_EQ(commentStates(second.noteId).at("b1"), CommentState::queued);
    clearFaults();
    // A refusal without a code is final for its batch only.
    server.addFault(R"({"method":"POST","path":")" + firstPath + R"(","action":"STATUS","status":403})");
    EXPECT_EQ(await(comments->sendQueued()), CommentSendOutcome::settled);
    EXPECT_EQ(commentStates(first.noteId).at("a1"), CommentState::blocked);
    EXPECT_EQ(commentStates(second.noteId).at("b1"), CommentState::saved);
    clearFaults();

    // A comment id somebody else already holds is not accepted; the others are.
    const api::PostCommentsRequestDTO bobs{.comments = {{"taken", "mine", 1, std::nullopt, std::nullopt}},
                                           .roomId = std::nullopt};
    server.sendAs(bob, "POST",
                  "api/v1/conversations/" + conversationId.rawValue + "/notes/" + second.noteId.rawValue +
                      "/comments",
                  *api::encode(bobs));
    storeComment(second.noteId, "taken");
    storeComment(second.noteId, "free");
    // Comments of a room go in a request of their own; this server knows no rooms and refuses them.
    storeComment(second.noteId, "in-room", CommentState::queued, "room-1");
    const auto posts = countRequests("POST", commentsPath);
    EXPECT_EQ(await(comments->sendQueued()), CommentSendOutcome::settled);
    EXPECT_EQ(hits(posts), 2);
    const auto states = commentStates(second.noteId);
    EXPECT_EQ(states.at("taken"), CommentState::blocked);
    EXPECT_EQ(states.at("free"), CommentState::saved);
    EXPECT_EQ(states.at("in-room"), CommentState::blocked);

    // The comments of a note this device has not cached wait, and nothing was tried.
    ASSERT_TRUE(await(storage->removeCachedNote(first.noteId)));
    storeComment(first.noteId, "a2");
    EXPECT_EQ(await(comments->sendQueued()), CommentSendOutcome::settled);
    EXPECT_EQ(hits(posts), 2);
    EXPECT_EQ(commentStates(first.noteId).at("a2"), CommentState::queued);
}

TEST(NoteCommentStore, AFailureSettlesItsBatchAsTheTableSays) {
    using Result = CommentBatchResult;
    const std::vector<std::pair<DomainError, Result>> cases{
        {DomainError::offline(), Result::keepQueued},
        {DomainError::storage(), Result::keepQueued},
        {DomainError::unknown(), Result::keepQueued},
        {DomainError::malformed(), Result::blocked},
        {DomainError::service(401, "ANYTHING"), Result::unauthorized},
        {DomainError::service(403, "DEVICE_NOT_REGISTERED"), Result::unauthorized},
        {DomainError::service(403, "ACCOUNT_NOT_REGISTERED"), Result::unauthorized},
        {DomainError::service(403, "FORBIDDEN"), Result::blocked},
        {DomainError::service(403), Result::blocked},
        {DomainError::service(408), Result::keepQueued},
        {DomainError::service(429), Result::keepQueued},
        {DomainError::service(409, "NOTE_NOT_POSTED"), Result::keepQueued},
        {DomainError::service(409, "STALE"), Result::blocked},
        {DomainError::service(409), Result::blocked},
        {DomainError::service(302), Result::keepQueued},
        {DomainError::service(500), Result::keepQueued},
        {DomainError::service(404, "NOT_FOUND"), Result::blocked},
        {DomainError::service(422), Result::blocked},
    };
    for (const auto& [error, expected] : cases) {
        const auto* service = std::get_if<DomainError::Service>(&error.value);
        EXPECT_EQ(NoteCommentStore::settlement(error), expected)
            << (service ? service->status : -1) << " " << (service ? service->code.value_or("-") : "-");
    }
}

TEST(CommentSendTrigger, FiresItsActionOnceOneIsSet) {
    CommentSendTrigger trigger;
    trigger.fire();
    int fired = 0;
    trigger.setAction([&fired] { ++fired; });
    trigger.fire();
    trigger.fire();
    EXPECT_EQ(fired, 2);
}
