#include "Orvi/API/Bodies/AdminBodies.h"
#include "Orvi/API/Bodies/MediaBodies.h"
#include "Orvi/API/Bodies/StickerBodies.h"
#include "OrviCore/Ideas/DrawingIdeas.h"
#include "OrviCore/Ideas/DrawingVersions.h"
#include "tests/Support/TestDevServer.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

TEST(AppDataEndpoints, DrawingPacksAreOpenToAnyone) {
    TestDevServer server;
    const auto ideas = server.send("GET", "api/v1/drawing/ideas?language=en");
    ASSERT_EQ(ideas.status, 200) << ideas.body;
    const auto decoded = DrawingIdeas::decode(ideas.body);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded->isEmpty());
    // A language without a file of its own gets the English one.
    EXPECT_EQ(server.send("GET", "api/v1/drawing/ideas?language=xx").body, ideas.body);
    const auto versions = json::parse(server.send("GET", "api/v1/drawing/versions?language=en").body);
    ASSERT_TRUE(versions);
    const auto read = DrawingVersions::fromJson(*versions);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ideas.language, "en");
    EXPECT_FALSE(read->ideas.version.empty());
}

struct Stickers : ::testing::Test {
    TestDevServer server;
    TestDevServer::Device alice = server.enroll("alice");

    std::string media() {
        const QByteArray png = TestDevServer::png(1, 1);
        const auto digest = QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().toStdString();
        const auto upload = api::decode<api::CreateUploadResponseDTO>(
            server
                .sendAs(alice, "POST", "api/v1/media/uploads",
                        R"({"mimeType":"image/png","size":)" + std::to_string(png.size()) +
                            R"(,"width":1,"height":1,"sha256":")" + digest + R"("})")
                .body);
        const auto file = QString::fromStdString((server.dataFolder() / "sticker.png").string());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(png) == png.size());
        out.close();
        EXPECT_TRUE(QCoro::waitFor(server.storage()->upload(
            file, QUrl(QString::fromStdString(upload->uploadUrl)), "image/png", {})));
        return api::decode<api::MediaObjectDTO>(
                   server
                       .sendAs(alice, "POST", "api/v1/media",
                               R"({"uploadToken":")" + upload->uploadToken + R"("})")
                       .body)
            ->mediaId;
    }
};

TEST_F(Stickers, TheLibraryPagesEveryChangeDeletionsIncluded) {
    const auto mediaId = media();
    for (int index = 0; index < 52; ++index) {
        EXPECT_EQ(server
                      .sendAs(alice, "PUT", "api/v1/me/stickers/s" + std::to_string(index),
                              R"({"mediaId":")" + mediaId + R"("})")
                      .status,
                  200);
    }
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/me/stickers/s0").status, 204);
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/me/stickers/s0").status, 404);
    std::map<std::string, std::optional<int64_t>> seen;
    std::string cursor;
    int pages = 0;
    do {
        const auto page = api::decode<api::StickerLibraryPageDTO>(
            server.sendAs(alice, "GET", "api/v1/me/stickers" + (cursor.empty() ? "" : "?cursor=" + cursor))
                .body);
        ASSERT_TRUE(page);
        for (const auto& sticker : page->stickers) {
            seen[sticker.stickerId] = sticker.deletedAt;
        }
        cursor = page->nextCursor.value_or("");
        ++pages;
    } while (!cursor.empty() && pages < 5);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(seen.size(), 52u);
    EXPECT_TRUE(seen["s0"].has_value());
    EXPECT_FALSE(seen["s1"].has_value());
    EXPECT_EQ(server
                  .sendAs(alice, "PUT", "api/v1/me/stickers/s1",
                          R"({"mediaId":"6f1d8a52-0d0e-4c55-9a3c-2b58e9f1b7a4"})")
                  .status,
              404);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/me/stickers?cursor=abc").code(), "VALIDATION_ERROR");
}

TEST(AppDataEndpoints, TheConsoleIsForStaffAndOnlyTheOwnerMakesAdmins) {
    TestDevServer server;
    const auto owner = server.enroll("owner");
    const auto alice = server.enroll("alice", "Alice 100%");
    EXPECT_EQ(server.sendAs(owner, "GET", "api/v1/admin/summary").code(), "FORBIDDEN");
    EXPECT_EQ(
        server.control("PUT", "staff-role", R"({"userId":")" + owner.userId + R"(","role":"OWNER"})").status,
        204);
    const auto summary =
        api::decode<api::AdminSummaryDTO>(server.sendAs(owner, "GET", "api/v1/admin/summary").body);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->role, "OWNER");
    EXPECT_EQ(summary->users, 2);
    const auto found = api::decode<api::AdminUserPageDTO>(
        server.sendAs(owner, "GET", "api/v1/admin/users?query=100%25").body);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->users.size(), 1u);
    EXPECT_EQ(found->users[0].userId, alice.userId);
    EXPECT_EQ(api::decode<api::AdminUserPageDTO>(
                  server.sendAs(owner, "GET", "api/v1/admin/users?query=%25%25").body)
                  ->users.size(),
              0u);
    EXPECT_EQ(server.sendAs(owner, "PUT", "api/v1/admin/users/" + alice.userId + "/role", R"({"admin":true})")
                  .status,
              204);
    EXPECT_EQ(
        api::decode<api::AdminSummaryDTO>(server.sendAs(alice, "GET", "api/v1/admin/summary").body)->role,
        "ADMIN");
    EXPECT_EQ(
        server.sendAs(alice, "PUT", "api/v1/admin/users/" + owner.userId + "/role", R"({"admin":false})")
            .code(),
        "FORBIDDEN");
    EXPECT_EQ(
        server.sendAs(owner, "PUT", "api/v1/admin/users/" + owner.userId + "/role", R"({"admin":false})")
            .status,
        404);
}

} // namespace
} // namespace orvi::devserver
