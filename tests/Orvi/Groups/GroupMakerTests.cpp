#include "Orvi/API/Bodies/GroupInvitationBodies.h"
#include "tests/Orvi/Groups/GroupsTesting.h"

#include <zlib.h>

namespace orvi::testing {
namespace {

// A PNG that claims 100,000 pixels a side and holds no pixels at all.
QByteArray hugePNG() {
    QByteArray ihdr("IHDR");
    for (const uint32_t side : {100000u, 100000u}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            ihdr.append(static_cast<char>(side >> shift));
        }
    }
    ihdr.append(QByteArray("\x08\x06\x00\x00\x00", 5));
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), static_cast<uInt>(ihdr.size()));
    QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
    png.append(ihdr);
    for (int shift = 24; shift >= 0; shift -= 8) {
        png.append(static_cast<char>(crc >> shift));
    }
    return png;
}

TEST_F(GroupMakerTest, APictureIsStoredUprightAsAJpegAndDiscarded) {
    auto stored = await(maker->storePicture(solidJPEG(3000, 1000)));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->widthPx, 2048);
    EXPECT_FALSE(stored->isPaper);
    const auto file = maker->pictureFile(stored->photoID);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->extension(), ".jpg");
    EXPECT_TRUE(std::filesystem::exists(*file));
    maker->discardPicture(stored->photoID);
    EXPECT_FALSE(std::filesystem::exists(*file));
    EXPECT_EQ(maker->pictureFile(stored->photoID), std::nullopt);
    maker->discardPicture(stored->photoID); // a second time is no failure
}

TEST_F(GroupMakerTest, BadPicturesStoreNothing) {
    // A JPEG padded to exactly the limit still decodes; one byte more is refused unread.
    QByteArray atLimit = solidJPEG(40, 30);
    atLimit.append(QByteArray(PhotoStore::maxInputBytes - atLimit.size(), '\0'));
    EXPECT_TRUE(await(maker->storePicture(atLimit)));
    const auto photos = [&] {
        return std::ranges::count_if(
            std::filesystem::directory_iterator(files.directory(FileStore::Area::photos)),
            [](const auto& entry) { return entry.path().extension() == ".jpg"; });
    };
    ASSERT_EQ(photos(), 1);
    atLimit.append('\0');
    QByteArray header = solidJPEG(40, 30).left(200); // a JPEG cut short claims a picture it lacks
    for (const QByteArray& bytes : {atLimit, QByteArray("not a picture"), QByteArray(), header, hugePNG()}) {
        const auto refused = await(maker->storePicture(bytes));
        ASSERT_FALSE(refused);
        EXPECT_EQ(domainError(refused.error()), DomainError::malformed());
    }
    EXPECT_EQ(photos(), 1);
}

TEST_F(GroupMakerTest, AGroupIsMadeWithItsPictureAndLink) {
    auto made = await(maker->createGroup("Crew"));
    ASSERT_TRUE(made);
    const std::string group = made->rawValue;
    EXPECT_TRUE(await(maker->addMember(EntityID<UserKind>(bob.userId), EntityID<ConversationKind>(group))));
    const auto refused = await(maker->addMember("B0B", EntityID<ConversationKind>(group)));
    EXPECT_EQ(domainError(refused.error()), DomainError::malformed());

    auto stored = await(maker->storePicture(solidJPEG(64, 64)));
    ASSERT_TRUE(stored);
    ASSERT_TRUE(await(maker->uploadPicture(*stored, EntityID<ConversationKind>(group))));
    const auto token = server.sendAs(alice, "POST", "api/v1/conversations/" + group + "/invitations", "{}")
                           .as<api::GroupInvitationDTO>(201)
                           .token;
    const auto preview = await(contacts->groups()->previewInvitation(token));
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->avatarMediaId.has_value());

    const auto link = await(maker->createLink(EntityID<ConversationKind>(group)));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->url.starts_with("https://"));
    await(maker->refreshConversationList());
    const auto listed = await(conversations->cachedConversations());
    EXPECT_NE(std::ranges::find(listed, group, &Conversation::conversationId), listed.end());
}

TEST_F(GroupMakerTest, APictureWhoseFileIsGoneSendsNothing) {
    auto made = await(maker->createGroup("Crew"));
    ASSERT_TRUE(made);
    auto stored = await(maker->storePicture(solidJPEG(64, 64)));
    ASSERT_TRUE(stored);
    maker->discardPicture(stored->photoID);
    const auto uploads = countRequests("POST", "/api/v1/media/uploads");
    const auto failed = await(maker->uploadPicture(*stored, *made));
    ASSERT_FALSE(failed);
    EXPECT_EQ(domainError(failed.error()), DomainError::storage());
    EXPECT_EQ(hits(uploads), 0);
}

TEST_F(GroupMakerTest, TheListRefreshNeverFails) {
    server.addFault(R"({"method":"GET","path":"/api/v1/conversations","action":"DROP"})");
    await(maker->refreshConversationList());
    GroupMaker listless(std::make_shared<Contacts>(context(), nullptr), *media,
                        PhotoStore(files, media->cache()), files.disposableRoot() / "uploads");
    await(listless.refreshConversationList());
}

} // namespace
} // namespace orvi::testing
