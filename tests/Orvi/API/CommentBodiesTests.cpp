#include "Orvi/API/Bodies/CommentBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;

namespace {

const std::string comment =
    R"({"commentId":"k","sequence":4,"authorUserId":"u","authorDeviceId":"d","body":"hi",)"
    R"("clientCreatedAt":1,"createdAt":2})";

} // namespace

TEST(CommentBodies, PostsWriteExactBytes) {
    EXPECT_EQ(encode(PostCommentsRequestDTO{{{"k", "a/b", 5}}}),
              R"({"comments":[{"body":"a/b","clientCreatedAt":5,"commentId":"k"}]})");
    EXPECT_EQ(encode(PostCommentsRequestDTO{{{"k", "x", 5, "u", "d"}}, "room"}),
              R"({"comments":[{"authorDeviceId":"d","authorUserId":"u","body":"x","clientCreatedAt":5,)"
              R"("commentId":"k"}],"roomId":"room"})");
}

TEST(CommentBodies, PagesAndPostingAnswersRead) {
    EXPECT_EQ(read<CommentDTO>(comment), (CommentDTO{"k", 4, "u", "d", "hi", 1, 2, std::nullopt}));
    EXPECT_EQ(read<CommentPageDTO>(R"({"comments":[)" + comment + "]}"),
              (CommentPageDTO{{{"k", 4, "u", "d", "hi", 1, 2, std::nullopt}}, std::nullopt}));
    EXPECT_EQ(read<CommentPageDTO>(R"({"nextBefore":12})"), (CommentPageDTO{{}, 12}));
    EXPECT_EQ(read<PostCommentsResponseDTO>("{}"), PostCommentsResponseDTO{});
    EXPECT_EQ(read<PostCommentsResponseDTO>(R"({"acceptedCommentIds":["k"]})").acceptedCommentIds,
              (std::vector<std::string>{"k"}));
    expectRefused<CommentPageDTO>({
        {R"({"comments":null})", Kind::missing, "comments"},
        {R"({"comments":[{"commentId":"k","sequence":4,"authorUserId":"u","authorDeviceId":"d","body":"hi",)"
         R"("clientCreatedAt":1}]})",
         Kind::missing, "comments[0].createdAt"},
        {R"({"nextBefore":1.5})", Kind::wrongType, "nextBefore"},
    });
    expectRefused<PostCommentsResponseDTO>(
        {{R"({"acceptedCommentIds":null})", Kind::missing, "acceptedCommentIds"}});
}
