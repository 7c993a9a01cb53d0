#include "Orvi/API/Bodies/CommentBodies.h"
#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/API/Bodies/LiveSessionBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "tests/Support/TestDevServer.h"

#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

std::string comment(const std::string& id, const std::string& body = "hello",
                    const std::string& author = "") {
    return R"({"commentId":")" + id + R"(","body":")" + body + R"(","clientCreatedAt":1)" + author + "}";
}

std::string authoredBy(const TestDevServer::Device& author) {
    return R"(,"authorUserId":")" + author.userId + R"(","authorDeviceId":")" + author.deviceId + R"(")";
}

std::string post(const std::vector<std::string>& comments, const std::string& extra = "") {
    std::string body = R"({"comments":[)";
    for (size_t index = 0; index < comments.size(); ++index) {
        body += (index ? "," : "") + comments[index];
    }
    return body + "]" + extra + "}";
}

struct Comments : ::testing::Test {
    TestDevServer server;
    TestDevServer::Device alice = server.enroll("alice");
    TestDevServer::Device bob = server.enroll("bob");
    std::string conversationId = server.befriend(alice, bob);
    std::string noteId =
        api::decode<api::NoteDTO>(
            server.sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/notes", "{}").body)
            .value_or(api::NoteDTO{})
            .noteId;
    std::string thread = "api/v1/conversations/" + conversationId + "/notes/" + noteId + "/comments";

    api::PostCommentsResponseDTO posted(const TestDevServer::Device& who, const std::string& body) {
        const auto answer = server.sendAs(who, "POST", thread, body);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return api::decode<api::PostCommentsResponseDTO>(answer.body)
            .value_or(api::PostCommentsResponseDTO{});
    }
};

TEST_F(Comments, PagesGoNewestFirstPastTheFourthPage) {
    for (int batch = 0; batch < 2; ++batch) {
        std::vector<std::string> comments;
        for (int index = 0; index < 60; ++index) {
            comments.push_back(comment("c" + std::to_string(batch * 60 + index)));
        }
        EXPECT_EQ(posted(batch ? bob : alice, post(comments)).acceptedCommentIds.size(), 60u);
    }
    std::vector<int64_t> sequences;
    std::optional<int64_t> before;
    int pages = 0;
    do {
        const auto answer =
            server.sendAs(bob, "GET", thread + (before ? "?before=" + std::to_string(*before) : ""));
        const auto page = api::decode<api::CommentPageDTO>(answer.body);
        ASSERT_TRUE(page) << answer.body;
        for (const auto& each : page->comments) {
            sequences.push_back(each.sequence);
        }
        before = page->nextBefore;
        ++pages;
    } while (before && pages < 10);
    EXPECT_EQ(pages, 5);
    ASSERT_EQ(sequences.size(), 120u);
    for (size_t index = 0; index < sequences.size(); ++index) {
        EXPECT_EQ(sequences[index], static_cast<int64_t>(120 - index));
    }
    const auto note = api::decode<api::NoteDTO>(server.sendAs(bob, "GET", "api/v1/notes/" + noteId).body);
    ASSERT_TRUE(note && note->comments);
    EXPECT_EQ(note->comments->count, 120);
    EXPECT_EQ(note->comments->latest.sequence, 120);
    EXPECT_EQ(note->comments->latest.authorUserId, bob.userId);
}

TEST_F(Comments, ARepeatIsHeldAndAClashIsRefusedAlone) {
    EXPECT_EQ(posted(alice, post({comment("one")})).comments.at(0).sequence, 1);
    const auto again = posted(alice, post({comment("one"), comment("two")}));
    EXPECT_EQ(again.acceptedCommentIds, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(again.comments.at(0).sequence, 1);
    const auto clash = posted(bob, post({comment("one"), comment("three")}));
    EXPECT_EQ(clash.acceptedCommentIds, std::vector<std::string>{"three"});
    EXPECT_EQ(clash.comments.at(0).authorUserId, bob.userId);
}

TEST_F(Comments, RefusesPostsItCannotTakeAndStoresNothingOfThem) {
    std::vector<std::string> tooMany;
    for (int index = 0; index < 101; ++index) {
        tooMany.push_back(comment("m" + std::to_string(index)));
    }
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    for (const auto& [what, body, status] : std::vector<Case>{
             {"over 100 at once", post(tooMany), 400},
             {"a blank body", post({comment("a"), comment("b", "   ")}), 400},
             {"a body over 280 characters", post({comment("a", std::string(281, 'x'))}), 400},
             {"another author", post({comment("a", "hi", authoredBy(bob))}), 400},
             {"a room that is not open", post({comment("a")}, R"(,"roomId":"room-1")"), 404},
             {"no comments list", "{}", 400},
         }) {
        EXPECT_EQ(server.sendAs(alice, "POST", thread, body).status, status) << what;
    }
    const auto page = api::decode<api::CommentPageDTO>(server.sendAs(alice, "GET", thread).body);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->comments.empty());
    EXPECT_EQ(server.sendAs(alice, "GET", thread + "?before=x").code(), "VALIDATION_ERROR");
    const auto stranger = server.enroll("stranger");
    EXPECT_EQ(server.sendAs(stranger, "GET", thread).status, 404);
    EXPECT_EQ(server.sendAs(stranger, "POST", thread, post({comment("s")})).status, 404);
}

// Whoever posts a live room's drawing hands in every comment written in the room, under its author.
TEST_F(Comments, ADeviceOfTheRoomHandsInTheRoomsCommentsUnderTheirAuthors) {
    const auto session =
        server
            .sendAs(alice, "POST", "api/v1/conversations/" + conversationId + "/live-sessions",
                    R"({"noteId":")" + noteId + R"("})")
            .as<api::LiveSessionDTO>(201);
    ASSERT_TRUE(session.roomId);
    const std::string inRoom = R"(,"roomId":")" + *session.roomId + R"(")";
    const auto alicesComment = post({comment("from-alice", "hi", authoredBy(alice))}, inRoom);
    EXPECT_EQ(server.sendAs(bob, "POST", thread, alicesComment).status, 404) << "bob has not joined yet";

    ASSERT_EQ(server.sendAs(bob, "POST", "api/v1/live-sessions/" + session.sessionId + "/members").status,
              200);
    const auto handedIn =
        posted(bob, post({comment("from-alice", "hi", authoredBy(alice)), comment("from-bob")}, inRoom));
    EXPECT_EQ(handedIn.acceptedCommentIds, (std::vector<std::string>{"from-alice", "from-bob"}));
    ASSERT_EQ(handedIn.comments.size(), 2u);
    EXPECT_EQ(handedIn.comments[0].authorUserId, alice.userId);
    EXPECT_EQ(handedIn.comments[0].authorDeviceId, alice.deviceId);
    EXPECT_EQ(handedIn.comments[0].roomId, session.roomId);
    EXPECT_EQ(handedIn.comments[1].authorUserId, bob.userId);

    // Handing the same comments in again, from either side, holds them as they are.
    EXPECT_EQ(posted(alice, alicesComment).comments.at(0).sequence, 1);
    EXPECT_EQ(posted(bob, alicesComment).acceptedCommentIds, std::vector<std::string>{"from-alice"});

    const auto bobsOtherDevice = server.enroll("bob");
    EXPECT_EQ(server
                  .sendAs(bob, "POST", thread,
                          post({comment("elsewhere", "hi", authoredBy(bobsOtherDevice))}, inRoom))
                  .status,
              400)
        << "a device that never joined the room";
    const auto page = api::decode<api::CommentPageDTO>(server.sendAs(alice, "GET", thread).body);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->comments.size(), 2u);
}

} // namespace
} // namespace orvi::devserver
