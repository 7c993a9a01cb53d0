#include "Orvi/API/Bodies/GroupBodies.h"
#include "Orvi/API/Bodies/GroupInvitationBodies.h"
#include "Orvi/Invites/GroupJoining.h"
#include "Orvi/Services/ConversationRepository.h"
#include "tests/Orvi/Notes/NotesTesting.h"

#include <fstream>

using namespace orvi;
using namespace orvi::testing;

namespace {

// Alice's group with a picture of hers, and an invitation link to it.
class GroupJoinWorkTest : public NotesTest {
  protected:
    GroupJoinWorkTest() {
        groupId = server.sendAs(alice, "POST", "api/v1/conversations", R"({"name":"Crew"})")
                      .as<api::GroupDTO>(201)
                      .conversationId;
        auto uploaded = await(media->upload(png, 24, 24, files.disposableRoot() / "uploads", false));
        EXPECT_TRUE(uploaded);
        mediaId = uploaded.value_or("");
        EXPECT_EQ(server
                      .sendAs(alice, "PATCH", "api/v1/conversations/" + groupId,
                              R"({"avatarMediaId":")" + mediaId + R"("})")
                      .status,
                  200);
        code = server.sendAs(alice, "POST", "api/v1/conversations/" + groupId + "/invitations", "{}")
                   .as<api::GroupInvitationDTO>(201)
                   .token;
    }
    std::filesystem::path mediaFolder() const { return files.directory(FileStore::Area::media); }

    const std::string png = solidPNG(24, 24);
    std::string groupId;
    std::string mediaId;
    std::string code;
    ConversationRepository conversations{context()};
    GroupJoinWork work{GroupRepository(context(), conversations), *api, media.get(), files};
};

TEST_F(GroupJoinWorkTest, ACachedPictureNeedsNoRequestAndTwoCallersShareOneDownload) {
    const auto asked = countRequests("POST", "/api/v1/group-invitations/avatar");
    const auto fetched = countRequests("GET", "/objects/**");
    EXPECT_EQ(await(work.avatar(code, mediaId)), mediaFolder() / mediaId);
    EXPECT_EQ(hits(asked), 0);

    media->cache().remove(mediaId);
    auto first = work.avatar(code, mediaId);
    auto second = work.avatar(code, mediaId);
    EXPECT_EQ(await(std::move(first)), mediaFolder() / mediaId);
    EXPECT_EQ(await(std::move(second)), mediaFolder() / mediaId);
    EXPECT_EQ(hits(asked), 2);
    EXPECT_EQ(hits(fetched), 1);
    EXPECT_EQ(*files.read(mediaId, FileStore::Area::media), png);

    GroupJoinWork withoutMedia(GroupRepository(context(), conversations), *api, nullptr, files);
    EXPECT_EQ(await(withoutMedia.avatar(code, mediaId)), std::nullopt);
    EXPECT_EQ(hits(asked), 2);
}

TEST_F(GroupJoinWorkTest, AnIdThatCouldLeaveTheMediaAreaGivesNoPictureAndNoRequest) {
    const auto asked = countRequests("POST", "/api/v1/group-invitations/avatar");
    const auto planted = files.durableRoot() / "planted";
    std::ofstream(planted) << "outside";
    std::ofstream(files.durableRoot() / "planted.sha256") << MediaCache::digestOf(planted).value_or("");
    for (const std::string& id :
         std::vector<std::string>{"../planted", "a/b", "a\\b", ".", "..", std::string("a\0b", 3), ""}) {
        EXPECT_EQ(await(work.avatar(code, id)), std::nullopt) << id;
    }
    EXPECT_EQ(hits(asked), 0);
    EXPECT_TRUE(std::filesystem::exists(planted));
}

TEST_F(GroupJoinWorkTest, AGroupWithoutAPictureGivesNone) {
    const auto bare = server.sendAs(alice, "POST", "api/v1/conversations", R"({"name":"Bare"})")
                          .as<api::GroupDTO>(201)
                          .conversationId;
    const auto link = server.sendAs(alice, "POST", "api/v1/conversations/" + bare + "/invitations", "{}")
                          .as<api::GroupInvitationDTO>(201);
    EXPECT_EQ(await(work.avatar(link.token, "no-such-picture")), std::nullopt);
}

} // namespace
