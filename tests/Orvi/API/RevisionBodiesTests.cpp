#include "Orvi/API/Bodies/RevisionBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;

namespace {

const std::string revisionFields =
    R"("revisionId":"r","noteId":"n","sequence":2,"baseSequence":1,"authorUserId":"u",)"
    R"("authorDeviceId":"d","contentHash":"h","createdAt":7)";

} // namespace

TEST(RevisionBodies, AuthorisationRequestsWriteExactBytes) {
    AuthorizeRevisionRequestDTO request{{10, "aa"}, {20, "bb"}, {30, "cc"}, {}};
    EXPECT_EQ(encode(request), R"({"composite":{"sha256":"cc","size":30},"delta":{"sha256":"aa","size":10},)"
                               R"("overlay":{"sha256":"bb","size":20}})");
    request.stickers = {{4, "dd", std::nullopt}, {5, "ee", "image/webp"}};
    EXPECT_EQ(encode(request), R"({"composite":{"sha256":"cc","size":30},"delta":{"sha256":"aa","size":10},)"
                               R"("overlay":{"sha256":"bb","size":20},"stickers":[{"sha256":"dd","size":4},)"
                               R"({"mimeType":"image/webp","sha256":"ee","size":5}]})");
}

TEST(RevisionBodies, AppendRequestsWriteExactBytes) {
    AppendRevisionRequestDTO append{
        .uploadToken = "t", .baseSequence = 3, .contentHash = "aa", .formatVersion = 8};
    EXPECT_EQ(encode(append), R"({"baseSequence":3,"contentHash":"aa","formatVersion":8,"uploadToken":"t"})");
    append.liveSessionId = "s";
    append.roomId = "room";
    append.contributorUserIds = AppendRevisionRequestDTO::contributorsOf({"A", "B", "A", ""});
    append.comments = {{"k", "hi/there", 9, "A", "d"}};
    EXPECT_EQ(encode(append),
              R"({"baseSequence":3,"comments":[{"authorDeviceId":"d","authorUserId":"A","body":"hi/there",)"
              R"("clientCreatedAt":9,"commentId":"k"}],"contentHash":"aa","contributorUserIds":["A","B"],)"
              R"("formatVersion":8,"liveSessionId":"s","roomId":"room","uploadToken":"t"})");
    EXPECT_EQ(AppendRevisionRequestDTO::contributorsOf({"", ""}), std::nullopt);
    EXPECT_EQ(AppendRevisionRequestDTO::contributorsOf({}), std::nullopt);
}

TEST(RevisionBodies, UploadAuthorisationsRead) {
    const auto authorised = read<AuthorizeRevisionResponseDTO>(
        R"({"revisionId":"r","uploadToken":"t","uploads":{"delta":{"url":"https://s/d","expiresAt":1},)"
        R"("sticker-0":{"url":"https://s/0","headers":{"Content-Type":"image/png"},"expiresAt":2}}})");
    EXPECT_EQ(authorised.uploads.at("delta"), (RevisionUploadDTO{"https://s/d", {}, 1}));
    EXPECT_EQ(authorised.uploads.at("sticker-0").headers, (HeaderFields{{"Content-Type", "image/png"}}));
    expectRefused<AuthorizeRevisionResponseDTO>({
        {R"({"revisionId":"r","uploadToken":"t"})", Kind::missing, "uploads"},
        {R"({"revisionId":"r","uploadToken":"t","uploads":{"delta":{"url":"u","expiresAt":1,"headers":null}}})",
         Kind::missing, "uploads.delta.headers"},
        {R"({"revisionId":"r","uploadToken":"t","uploads":{"delta":{"url":"u","expiresAt":1,"headers":{"a":"\r"}}}})",
         Kind::invalid, "uploads.delta.headers"},
        {R"({"revisionId":"r","uploadToken":"t","uploads":{"delta":{"expiresAt":1}}})", Kind::missing,
         "uploads.delta.url"},
    });
}

TEST(RevisionBodies, StoredRevisionsRead) {
    EXPECT_EQ(read<RevisionDTO>("{" + revisionFields + "}"), (RevisionDTO{.revisionId = "r",
                                                                          .noteId = "n",
                                                                          .sequence = 2,
                                                                          .baseSequence = 1,
                                                                          .authorUserId = "u",
                                                                          .authorDeviceId = "d",
                                                                          .contentHash = "h",
                                                                          .createdAt = 7}));
    const auto live = read<RevisionDTO>(
        "{" + revisionFields +
        R"(,"liveSessionId":"s","roomId":null,"stickerCount":3,"acceptedCommentIds":["k"]})");
    EXPECT_EQ(live.liveSessionId, "s");
    EXPECT_EQ(live.roomId, std::nullopt);
    EXPECT_EQ(live.stickerCount, 3);
    EXPECT_EQ(live.acceptedCommentIds, (std::vector<std::string>{"k"}));
    EXPECT_EQ(read<RevisionListDTO>(R"({"noteId":"n","currentSequence":0})").revisions.size(), 0u);
    EXPECT_EQ(
        read<RevisionListDTO>(R"({"noteId":"n","currentSequence":2,"revisions":[{)" + revisionFields + "}]}")
            .revisions.size(),
        1u);
    expectRefused<RevisionDTO>({
        {"{" + revisionFields + R"(,"stickerCount":null})", Kind::missing, "stickerCount"},
        {"{" + revisionFields + R"(,"sequence":"2"})", Kind::wrongType, "sequence"},
        {"{" + revisionFields + R"(,"acceptedCommentIds":"k"})", Kind::wrongType, "acceptedCommentIds"},
    });
    expectRefused<RevisionListDTO>({
        {R"({"noteId":"n","currentSequence":2,"revisions":null})", Kind::missing, "revisions"},
        {R"({"noteId":"n","revisions":[]})", Kind::missing, "currentSequence"},
    });
}

TEST(RevisionBodies, CompatibilityAndDownloadsRead) {
    EXPECT_EQ(read<RevisionCompatibilityDTO>(R"({"conversationId":"c","minimumRevisionFormatVersion":9})"),
              (RevisionCompatibilityDTO{"c", 9}));
    const auto download = read<RevisionDownloadDTO>(
        R"({"revisionId":"r","sequence":1,"contentHash":"h","downloads":{"delta":{"url":"https://s/d","expiresAt":4}}})");
    EXPECT_EQ(download.downloads.at("delta"), (RevisionDownloadPartDTO{"https://s/d", 4}));
    expectRefused<RevisionDownloadDTO>({
        {R"({"revisionId":"r","sequence":1,"contentHash":"h"})", Kind::missing, "downloads"},
        {R"({"revisionId":"r","sequence":1,"contentHash":"h","downloads":{"delta":{"url":"u"}}})",
         Kind::missing, "downloads.delta.expiresAt"},
    });
    expectRefused<RevisionCompatibilityDTO>(
        {{R"({"conversationId":"c"})", Kind::missing, "minimumRevisionFormatVersion"}});
}
