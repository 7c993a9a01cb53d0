#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/History/HistoryReads.h"
#include "Orvi/History/NoteDescription.h"
#include "Orvi/History/NoteScreen.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Notes/NotesTesting.h"
#include "tests/OrviCore/Codecs/GifTesting.h"
#include "tests/Support/TestEnvironment.h"

#include <QImageReader>
#include <QTest>

using namespace orvi;
using namespace orvi::testing;

namespace {

// Alice's history reads over her real store, file areas and the development backend, with her own
// and Bob's profiles cached, and the temporary folder inside the test's own cache folder.
class HistoryReadsTest : public NotesTest {
  protected:
    HistoryReadsTest() : pictures(files) {
        EXPECT_TRUE(await(
            storage->storeCachedProfile({EntityID<UserKind>(alice.userId), "Alice A", alice.deviceId}, 1)));
        EXPECT_TRUE(await(storage->storeCachedPeerProfile({EntityID<UserKind>(bob.userId), "Bob %1"}, 1)));
        reads = std::make_unique<HistoryReads>(*notes, ProfileRepository(context()), &pictures);
    }

    Mark bobsStroke(const std::string& id) {
        return Mark::ink(*Stroke::make(id, bob.userId, bob.deviceId, DrawingTool::pen, 0xFF2040A0, 0.03f,
                                       {{0.2f, 0.6f, {}, {}}, {0.7f, 0.8f, {}, {}}}, 1, {}, {}));
    }
    Revision publish(const Note& note, int64_t base, std::vector<Mark> marks) {
        auto published = await(publisher->publishRevision({note.noteId, base, std::move(marks), {}, {}, {}}));
        EXPECT_TRUE(published);
        return published.value_or(Revision{});
    }
    void dropEveryRequest() { server.addFault(R"({"path":"/**","action":"DROP","count":1000})"); }
    std::string countEveryRequest() {
        return server.addFault(R"({"path":"/**","action":"DELAY","delayMilliseconds":0,"count":1000})");
    }

    EnvironmentOverride cacheHome{"XDG_CACHE_HOME", (root() / "cache").string()};
    StoredCanvasPictures pictures;
    std::unique_ptr<HistoryReads> reads;
};

TEST_F(HistoryReadsTest, AStoredChainReplaysWithoutARequestAndAMissingDeltaComesFromTheServer) {
    const auto note = newNote(0xFFFFE0A0);
    const auto first = publish(note, 0, {stroke("a"), pictureSticker("p", solidPNG(8, 8))});
    const auto second = publish(note, 1, {stroke("b", 0.6f)});

    const auto requests = countEveryRequest();
    auto replay = await(reads->replay(note.noteId, first.revisionId));
    ASSERT_TRUE(replay);
    EXPECT_EQ(hits(requests), 0);
    EXPECT_EQ(replay->drawing.marks.size(), 2u);
    EXPECT_EQ(replay->drawing.background.colour(), 0xFFFFE0A0u);
    const auto sticker = replay->drawing.marks[1].image()->imageID;
    ASSERT_EQ(replay->images.size(), 1u);
    EXPECT_EQ(replay->images.at(sticker)->width, 8);
    EXPECT_FALSE(replay->photo);
    auto again = await(reads->replay(note.noteId, first.revisionId));
    ASSERT_TRUE(again);
    EXPECT_NE(again->playID, replay->playID);
    EXPECT_EQ(again->drawing, replay->drawing);

    notes->cache().remove(revisionPartName(second.revisionId, "delta"));
    replay = await(reads->replay(note.noteId, second.revisionId));
    ASSERT_TRUE(replay);
    EXPECT_GT(hits(requests), 0);
    EXPECT_EQ(replay->drawing.marks.size(), 3u);
}

TEST_F(HistoryReadsTest, AReplayWithoutItsStickerPictureFailsWithStorage) {
    const auto note = newNote();
    const auto revision = publish(note, 0, {stroke("a"), pictureSticker("p", solidPNG(8, 8))});
    HistoryReads withoutPictures(*notes, ProfileRepository(context()), nullptr);
    auto replay = await(withoutPictures.replay(note.noteId, revision.revisionId));
    ASSERT_FALSE(replay);
    EXPECT_EQ(domainError(replay.error()), DomainError::storage());

    // The local picture is gone and the delta still names it.
    // Its local picture no longer decodes.
    ASSERT_TRUE(files.write("not a picture", revision.revisionId.rawValue + "-sticker-0.png",
                            FileStore::Area::stickers));
    replay = await(reads->replay(note.noteId, revision.revisionId));
    ASSERT_FALSE(replay);
    EXPECT_EQ(domainError(replay.error()), DomainError::storage());
}

TEST_F(HistoryReadsTest, ParticipantsAreNamedFromTheCachedProfilesAndFallBackToTheAuthor) {
    const auto note = newNote();
    const auto revision = publish(note, 0, {stroke("a"), bobsStroke("b"), stroke("c")});
    EXPECT_EQ(await(reads->myUserId()), alice.userId);
    EXPECT_EQ(await(reads->creatorId(note.noteId)), alice.userId);
    // A name is plain text: its "%1" stays as it is.
    EXPECT_EQ(await(reads->participants(note.noteId, revision)),
              (std::vector<HistoryParticipant>{{EntityID<UserKind>(alice.userId), "Alice A"},
                                               {EntityID<UserKind>(bob.userId), "Bob %1"}}));
    EXPECT_EQ(await(reads->displayName(EntityID<UserKind>(upperCase(bob.userId)))), std::nullopt);
    EXPECT_EQ(await(reads->displayName("not-an-id")), std::nullopt);
    // A friend not met before is named from the server, and the name is kept for when it is out
    // of reach.
    const auto cleo = server.enroll("cleo", "Cleo");
    EXPECT_EQ(await(reads->displayName(EntityID<UserKind>(cleo.userId))), "Cleo");

    // Without the delta and the server, the revision's author alone.
    notes->cache().remove(revisionPartName(revision.revisionId, "delta"));
    dropEveryRequest();
    Revision bobs = revision;
    bobs.authorUserId = bob.userId;
    EXPECT_EQ(await(reads->participants(note.noteId, bobs)),
              (std::vector<HistoryParticipant>{{EntityID<UserKind>(bob.userId), "Bob %1"}}));
    EXPECT_EQ(await(reads->displayName(EntityID<UserKind>(cleo.userId))), "Cleo");

    HistoryReads anonymous(*notes, std::nullopt, &pictures);
    EXPECT_EQ(await(anonymous.myUserId()), std::nullopt);
    EXPECT_EQ(await(anonymous.displayName(EntityID<UserKind>(alice.userId))), std::nullopt);
    EXPECT_EQ(await(anonymous.participants(note.noteId, revision)),
              (std::vector<HistoryParticipant>{
                  {EntityID<UserKind>(alice.userId), localized("common_someone").toStdString()}}));
}

TEST_F(HistoryReadsTest, ANoteIsForgottenOnlyOnceTheServerDeletedIt) {
    const auto note = newNote();
    publish(note, 0, {stroke("a")});
    const auto deletes = countRequests("DELETE", "/api/v1/notes/**");
    auto deleted = await(reads->deleteNote(EntityID<NoteKind>(upperCase(note.noteId))));
    ASSERT_FALSE(deleted);
    EXPECT_EQ(domainError(deleted.error()), DomainError::malformed());
    EXPECT_EQ(hits(deletes), 0);

    clearFaults();
    server.addFault(
        R"({"method":"DELETE","path":"/api/v1/notes/*","action":"STATUS","status":500,"count":1})");
    deleted = await(reads->deleteNote(note.noteId));
    ASSERT_FALSE(deleted);
    EXPECT_EQ(domainError(deleted.error()), DomainError::service(500, "FAULT"));
    EXPECT_TRUE(await(storage->cachedNote(note.noteId)).value());
    EXPECT_EQ(await(reads->cachedRevisions(note.noteId)).size(), 1u);

    EXPECT_TRUE(await(reads->deleteNote(note.noteId)));
    EXPECT_FALSE(await(storage->cachedNote(note.noteId)).value());
    EXPECT_TRUE(await(reads->cachedRevisions(note.noteId)).empty());
}

struct ReadGif {
    DecodedGif giflib;
    int qtFrames = 0;
    int qtLoops = -2;
};

ReadGif readBack(const std::filesystem::path& file) {
    ReadGif read{decodeGif(file).value_or(DecodedGif{})};
    QImageReader reader(QString::fromStdString(file.string()), "gif");
    read.qtLoops = reader.loopCount();
    while (reader.canRead() && !reader.read().isNull()) {
        ++read.qtFrames;
    }
    return read;
}

TEST_F(HistoryReadsTest, AReplayGifIsMadeOnlineOrFromTheStoreAndReplacesTheLastOne) {
    const auto note = newNote(0xFFE0F0FF);
    const auto revision = publish(note, 0, {stroke("a"), pictureSticker("p", solidPNG(8, 8)), stroke("b")});
    // The sticker's picture on this device no longer decodes: the GIF is made without it.
    ASSERT_TRUE(files.write("not a picture", revision.revisionId.rawValue + "-sticker-0.png",
                            FileStore::Area::stickers));
    std::vector<float> progress;
    std::mutex lock;
    auto gif = await(reads->makeGif(note.noteId, GifKind::replay, [&](float fraction) {
        const std::lock_guard guard(lock);
        progress.push_back(fraction);
    }));
    ASSERT_TRUE(gif);
    EXPECT_EQ(*gif, HistoryReads::gifFile(GifKind::replay));
    EXPECT_EQ(gif->parent_path(), root() / "cache" / QCoreApplication::organizationName().toStdString() /
                                      QCoreApplication::applicationName().toStdString() / "tmp" / "gifs");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1);
    EXPECT_TRUE(std::ranges::is_sorted(progress));
    auto read = readBack(*gif);
    EXPECT_EQ(std::max(read.giflib.width, read.giflib.height), 1080);
    EXPECT_EQ(read.giflib.loopCount, 0);
    EXPECT_EQ(read.qtLoops, -1) << "Qt reads a count of 0 as endless";
    EXPECT_GE(read.giflib.frames.size(), 3u);
    EXPECT_EQ(read.qtFrames, static_cast<int>(read.giflib.frames.size()));
    EXPECT_EQ(read.giflib.frames.front().delayHundredths, 40);
    EXPECT_EQ(read.giflib.frames.back().delayHundredths, 250);
    // The badge's wordmark is white, inside its dark pill in the bottom-right corner.
    const auto& last = read.giflib.frames.back();
    int white = 0;
    int pill = 0;
    for (int y = 985; y < 1056; ++y) {
        for (int x = 631; x < 786; ++x) {
            const uint32_t rgb = last.at(x, y, read.giflib.width);
            white += (rgb & 0xF0F0F0) == 0xF0F0F0;
            pill += ((rgb >> 16) & 0xFF) < 0x70 && ((rgb >> 8) & 0xFF) < 0x70;
        }
    }
    EXPECT_GT(white, 300);
    EXPECT_GT(pill, 4000);

    dropEveryRequest();
    gif = await(reads->makeGif(note.noteId, GifKind::replay, {}));
    ASSERT_TRUE(gif) << "offline, from the stored note";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(gif->parent_path()), {}), 1);
}

TEST_F(HistoryReadsTest, AVersionsGifHasAFrameForEachPictureItCouldHaveInOrder) {
    const auto note = newNote();
    std::vector<Revision> revisions;
    for (const std::string id : {"a", "b", "c"}) {
        revisions.push_back(publish(note, static_cast<int64_t>(revisions.size()), {stroke(id)}));
    }
    auto gif = await(reads->makeGif(note.noteId, GifKind::revisions, {}));
    ASSERT_TRUE(gif);
    EXPECT_EQ(*gif, HistoryReads::gifFile(GifKind::revisions));
    auto read = readBack(*gif);
    ASSERT_EQ(read.giflib.frames.size(), 3u);
    EXPECT_EQ(read.qtFrames, 3);
    EXPECT_EQ(std::max(read.giflib.width, read.giflib.height), 1080);
    EXPECT_EQ(read.giflib.frames[0].delayHundredths, 70);
    EXPECT_EQ(read.giflib.frames[2].delayHundredths, 250);

    // The middle picture is neither cached nor to be had: two frames, oldest first.
    notes->cache().remove(revisionPartName(revisions[1].revisionId, "composite"));
    server.addFault(R"({"method":"GET","path":"/api/v1/notes/*/revisions/)" +
                    revisions[1].revisionId.rawValue +
                    R"(/download","action":"STATUS","status":500,"count":10})");
    gif = await(reads->makeGif(note.noteId, GifKind::revisions, {}));
    ASSERT_TRUE(gif);
    read = readBack(*gif);
    ASSERT_EQ(read.giflib.frames.size(), 2u);
    EXPECT_EQ(read.giflib.frames[0].delayHundredths, 70);

    // Offline with no composite cached.
    for (const auto& revision : revisions) {
        notes->cache().remove(revisionPartName(revision.revisionId, "composite"));
    }
    dropEveryRequest();
    const auto before = std::filesystem::last_write_time(*gif);
    auto failed = await(reads->makeGif(note.noteId, GifKind::revisions, {}));
    ASSERT_FALSE(failed);
    EXPECT_EQ(domainError(failed.error()), DomainError::offline());
    EXPECT_EQ(std::filesystem::last_write_time(*gif), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(gif->parent_path()), {}), 1);
}

// The viewer's phase once its load ended.
NoteScreen::Phase viewed(const std::string& noteId, NoteRepository* notes,
                         std::shared_ptr<CanvasPictures> pictures) {
    NoteScreen screen(EntityID<NoteKind>(noteId), notes, std::move(pictures));
    screen.resize(390, 844);
    screen.show();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !std::holds_alternative<NoteScreen::Loading>(screen.phase()); }, 10000));
    if (const auto* shown = std::get_if<NoteScreen::Shown>(&screen.phase())) {
        auto* drawing = screen.findChild<QWidget*>("note.drawing");
        EXPECT_EQ(accessibility::value(drawing), QString::number(shown->marks));
        EXPECT_EQ(drawing->accessibleName(), noteDescription(shown->updatedAt));
        EXPECT_TRUE(drawing->isVisibleTo(&screen));
    }
    return screen.phase();
}

TEST_F(HistoryReadsTest, TheViewerShowsTheNoteOrSaysWhyItCannot) {
    const auto note = newNote(0xFFE0E0FF);
    std::vector<Mark> twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.push_back(stroke("s" + std::to_string(i), 0.05f * static_cast<float>(i)));
    }
    publish(note, 0, twelve);
    const auto stored = std::make_shared<StoredCanvasPictures>(files);
    const auto shown = viewed(note.noteId, notes.get(), stored);
    ASSERT_TRUE(std::holds_alternative<NoteScreen::Shown>(shown));
    EXPECT_EQ(std::get<NoteScreen::Shown>(shown).marks, 12);
    EXPECT_FALSE(std::get<NoteScreen::Shown>(shown).picture.isNull());

    EXPECT_TRUE(std::holds_alternative<NoteScreen::Failed>(viewed(note.noteId, nullptr, stored)));
    dropEveryRequest();
    EXPECT_TRUE(std::holds_alternative<NoteScreen::Shown>(viewed(note.noteId, notes.get(), stored)))
        << "offline, from the stored note";
    await(notes->forgetNote(note.noteId, false));
    EXPECT_TRUE(std::holds_alternative<NoteScreen::Offline>(viewed(note.noteId, notes.get(), stored)));
}

} // namespace
