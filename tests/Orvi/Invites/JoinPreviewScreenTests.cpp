#include "Orvi/Invites/JoinPreviewScreen.h"
#include "tests/Orvi/Invites/FakeInvitations.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QAccessible>
#include <QImage>
#include <QTemporaryDir>

#include <fstream>
#include <zlib.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

const std::string groupId = "5d2f1c0e-7a11-4f6e-9a51-0b9f6c1e3c1a";

GroupInvitationPreview crew(bool member = false, bool full = false) {
    return {.conversationId = EntityID<ConversationKind>(groupId),
            .name = "Crew",
            .memberCount = 3,
            .alreadyMember = member,
            .full = full};
}

// A PNG that claims to be `side` pixels square and holds nothing more.
std::string pngHeaderOnly(uint32_t side) {
    std::string chunk = "IHDR";
    for (uint32_t value : {side, side}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            chunk += static_cast<char>(value >> shift);
        }
    }
    chunk += std::string("\x08\x06\x00\x00\x00", 5);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()));
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\x00\x00\x00\x0d", 4) + chunk;
    for (int shift = 24; shift >= 0; shift -= 8) {
        png += static_cast<char>(crc >> shift);
    }
    return png;
}

class JoinPreviewScreenTest : public ::testing::Test {
  protected:
    std::shared_ptr<FakeGroupJoining> work = std::make_shared<FakeGroupJoining>();
    std::unique_ptr<JoinPreviewModel> model = JoinPreviewModel::make("code", work);
    int declines = 0;
    std::vector<EntityID<ConversationKind>> opened;
    std::unique_ptr<JoinPreviewScreen> screen;

    void open() {
        screen = std::make_unique<JoinPreviewScreen>(
            std::move(model), [this] { ++declines; }, [this](auto id) { opened.push_back(id); });
        screen->resize(390, 844);
        screen->show();
        settle();
    }
    bool showsIcon(const char* name) { return shown(*screen, name) != nullptr; }
};

TEST_F(JoinPreviewScreenTest, AMemberOpensTheGroupWithoutJoining) {
    work->previewed = crew(true, true);
    open();
    EXPECT_EQ(textOf(*screen, "join.name"), "Crew");
    EXPECT_EQ(textOf(*screen, "join.members"), "Members: 3");
    EXPECT_EQ(textOf(*screen, "join.message"), "You're already in this group.");
    EXPECT_EQ(buttonTexts(*screen), (QStringList{"Open group", "Not now"}));
    press(*screen, "join.primary");
    EXPECT_EQ(opened, std::vector{EntityID<ConversationKind>(groupId)});
    EXPECT_EQ(work->count("join"), 0);
}

TEST_F(JoinPreviewScreenTest, AFullGroupOnlyLeadsBack) {
    work->previewed = crew(false, true);
    open();
    EXPECT_EQ(textOf(*screen, "join.message"), "This group is full.");
    EXPECT_EQ(buttonTexts(*screen), (QStringList{"Back"}));
    EXPECT_FALSE(shown(*screen, "join.not-now"));
    press(*screen, "join.primary");
    EXPECT_EQ(declines, 1);
}

TEST_F(JoinPreviewScreenTest, AProblemCardOffersWhatFitsTheProblem) {
    const struct {
        NoteFailure failure;
        QString title;
        const char* icon;
        QStringList buttons;
    } cases[] = {
        {DomainError::offline(),
         "Couldn't check the invitation",
         "join.problem-retry-icon",
         {"Try again", "Back"}},
        {DomainError::service(410, "INVITATION_EXPIRED"),
         "This invitation has expired",
         "join.problem-unlink-icon",
         {"Back"}},
    };
    for (const auto& c : cases) {
        work->previewed = std::unexpected(c.failure);
        model = JoinPreviewModel::make("code", work);
        open();
        EXPECT_EQ(textOf(*screen, "join.problem"), c.title);
        EXPECT_TRUE(showsIcon(c.icon));
        EXPECT_EQ(buttonTexts(*screen), c.buttons);
    }
    press(*screen, "join.primary");
    EXPECT_EQ(declines, 1);
}

TEST_F(JoinPreviewScreenTest, TryingAgainChecksThenShowsTheGroup) {
    work->previewed = noteFailed(DomainError::offline());
    open();
    work->previewed = crew();
    const auto previewing = work->gated("preview");
    press(*screen, "join.primary");
    EXPECT_TRUE(shown(*screen, "join.checking"));
    previewing->open();
    settle();
    EXPECT_EQ(buttonTexts(*screen), (QStringList{"Join group", "Not now"}));
}

TEST_F(JoinPreviewScreenTest, AJoinOpensTheGroupOnceAndAJoinFailedOfflineMayBeTriedAgain) {
    work->previewed = crew();
    work->joined = noteFailed(DomainError::offline());
    open();
    press(*screen, "join.primary");
    EXPECT_EQ(textOf(*screen, "join.message"), "You're offline. Try again when you're connected.");
    EXPECT_EQ(textOf(*screen, "join.primary"), "Join group");

    work->joined = EntityID<ConversationKind>(groupId);
    const auto joining = work->gated("join");
    press(*screen, "join.primary");
    EXPECT_EQ(textOf(*screen, "join.primary"), "Joining…");
    EXPECT_FALSE(shown(*screen, "join.primary")->isEnabled());
    // Busy, it keeps the name it was pressed by.
    QAccessibleInterface* busy = QAccessible::queryAccessibleInterface(shown(*screen, "join.primary"));
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->text(QAccessible::Name), "Join group");
    joining->open();
    settle();
    EXPECT_EQ(opened, std::vector{EntityID<ConversationKind>(groupId)});
    EXPECT_EQ(work->count("join"), 2);
}

TEST_F(JoinPreviewScreenTest, LeavingDuringAJoinOpensNothing) {
    work->previewed = crew();
    open();
    const auto joining = work->gated("join");
    press(*screen, "join.primary");
    press(*screen, "join.not-now");
    EXPECT_EQ(declines, 1);
    // The answer comes while the screen waits in its going.
    QTimer::singleShot(20, [joining] { joining->open(); });
    screen.reset();
    settle();
    EXPECT_EQ(work->count("join"), 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(JoinPreviewScreenTest, TheGroupPictureIsDecodedOnceAndARefusedFileShowsTheDefault) {
    QTemporaryDir folder;
    const auto good = std::filesystem::path(folder.filePath("good.png").toStdString());
    QImage square(64, 64, QImage::Format_RGB32);
    square.fill(Qt::red);
    square.save(QString::fromStdString(good.string()));
    const auto huge = std::filesystem::path(folder.filePath("huge.png").toStdString());
    std::ofstream(huge, std::ios::binary) << pngHeaderOnly(60000);
    const auto garbage = std::filesystem::path(folder.filePath("garbage.png").toStdString());
    std::ofstream(garbage, std::ios::binary) << "not a picture";

    const struct {
        std::filesystem::path file;
        bool decoded;
    } cases[] = {{huge, false}, {garbage, false}, {good, true}};
    for (const auto& c : cases) {
        work->previewed = GroupInvitationPreview{.name = "Crew", .avatarMediaId = "m"};
        work->picture = c.file;
        model = JoinPreviewModel::make("code", work);
        open();
        for (int i = 0; i < 100 && screen->picture().isNull() && c.decoded; ++i) {
            QTest::qWait(10);
        }
        settle();
        EXPECT_EQ(!screen->picture().isNull(), c.decoded) << c.file;
        EXPECT_EQ(shown(*screen, "join.picture") != nullptr, c.decoded) << c.file;
        EXPECT_EQ(shown(*screen, "join.default-picture") != nullptr, !c.decoded) << c.file;
    }
    // Another change of the model does not decode the same file again.
    const qint64 key = screen->picture().cacheKey();
    QCoro::waitFor(screen->model()->load());
    settle();
    EXPECT_EQ(screen->picture().cacheKey(), key);
}

} // namespace
