#include "Orvi/DesignSystem/ContactAvatar.h"
#include "Orvi/DesignSystem/PeerAvatarLoader.h"
#include "Orvi/Media/PeerPictureFile.h"
#include "Orvi/Services/ProfileRepository.h"
#include "tests/Orvi/Contacts/ContactsPeople.h"

#include "tests/Orvi/Notes/NotesTesting.h"

#include <QCoroTimer>
#include <QImage>
#include <QTest>

#include <fstream>
#include <map>

namespace orvi {
namespace {

using contactsPeople::ada;
using contactsPeople::bea;

// A loader whose answers the test hands out, one person at a time.
struct HeldLoader {
    std::map<std::string, std::optional<std::filesystem::path>> answers;
    std::vector<std::string> asked;
    std::shared_ptr<PeerAvatarLoader> loader = std::make_shared<PeerAvatarLoader>(
        [this](std::string userId) -> QCoro::Task<std::optional<std::filesystem::path>> {
            asked.push_back(userId);
            const std::string waitingFor = userId;
            co_await QCoro::sleepFor(std::chrono::milliseconds(waitingFor == ada ? 80 : 0));
            co_return answers[waitingFor];
        });
};

struct ContactAvatarTest : ::testing::Test {
    QTemporaryDir folder;
    QWidget root;
    HeldLoader held;

    std::filesystem::path picture(const char* name, QColor colour = Qt::red, bool decodable = true) {
        const QString path = folder.filePath(name);
        if (decodable) {
            QImage image(400, 200, QImage::Format_RGB32);
            image.fill(colour);
            EXPECT_TRUE(image.save(path, "PNG"));
        } else {
            std::ofstream(path.toStdString()) << "not a picture";
        }
        return path.toStdString();
    }
};

TEST_F(ContactAvatarTest, APictureLandsOnlyForThePersonTheAvatarStillShows) {
    PeerAvatarLoader::install(&root, held.loader);
    held.answers[ada] = picture("ada.png");
    held.answers[bea] = picture("bea.png", Qt::blue);
    auto* avatar = new ContactAvatar("Ada", 40, ada, &root);
    root.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.asked.size() == 1; }, 2000));
    // Reused for Bea before Ada's answer came.
    avatar->setPerson("Bea", bea);
    EXPECT_TRUE(QTest::qWaitFor([&] { return avatar->showsPicture(); }, 2000));
    EXPECT_EQ(held.asked, (std::vector<std::string>{ada, bea}));
    held.answers[bea] = picture("broken", Qt::black, false);
    QTest::qWait(150); // Ada's late answer has come and gone
    EXPECT_EQ(avatar->grab().toImage().pixelColor(20, 20), QColor(Qt::blue)) << "still Bea's picture";

    // An answer that does not decode brings the initials back.
    avatar->hide();
    avatar->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !avatar->showsPicture(); }, 2000));
}

TEST_F(ContactAvatarTest, WithoutAPersonOrALoaderNothingIsLookedUp) {
    auto* anonymous = new ContactAvatar("Ada", 40, std::nullopt, &root);
    PeerAvatarLoader::install(&root, held.loader);
    QWidget elsewhere;
    auto* unloaded = new ContactAvatar("Bea", 40, bea, &elsewhere);
    root.show();
    elsewhere.show();
    QTest::qWait(30);
    EXPECT_TRUE(held.asked.empty());
    EXPECT_FALSE(anonymous->showsPicture());
    EXPECT_FALSE(unloaded->showsPicture());
}

// The picture files of Alice's peers, over her store, the backend and the media cache.
struct PeerPictureTest : testing::NotesTest {
    ProfileRepository profiles{context()};
    std::optional<std::filesystem::path> file(const std::string& userId) {
        return await(peerPictureFile(EntityID<UserKind>(userId), profiles, *media));
    }
};

TEST_F(PeerPictureTest, TheCachedProfileIsReadFirstAndTheServerAskedOnlyWithoutOne) {
    const std::string profileRequests = countRequests("GET", "api/v1/users/*/profile");
    EXPECT_EQ(file(testing::upperCase(bob.userId)), std::nullopt);
    EXPECT_EQ(file("{" + bob.userId + "}"), std::nullopt);
    EXPECT_EQ(hits(profileRequests), 0) << "an identifier not in canonical form asks nobody";

    EXPECT_EQ(file(bob.userId), std::nullopt) << "Bob has no picture";
    EXPECT_EQ(hits(profileRequests), 1);
    EXPECT_EQ(file(bob.userId), std::nullopt);
    EXPECT_EQ(hits(profileRequests), 1) << "the row written through answers the second time";

    // A cached row with a picture whose verified file is in the media cache.
    const std::string mediaId = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
    media->cache().store(testing::solidPNG(4, 4), mediaId);
    ASSERT_TRUE(await(storage->storeCachedPeerProfile(
        PeerProfile{.userId = EntityID<UserKind>(ada), .displayName = "Ada", .avatarMediaId = mediaId},
        testing::wallMillis())));
    EXPECT_EQ(file(ada), media->cache().verifiedFile(mediaId));
    EXPECT_EQ(hits(profileRequests), 1);
}

} // namespace
} // namespace orvi
