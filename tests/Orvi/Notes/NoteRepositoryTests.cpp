#include "NotesTesting.h"
#include "TestFolders.h"

#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/Accounts/SignOutParts.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Codecs/ImageDecoder.h"
#include "OrviCore/Codecs/MediaPolicy.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Media/RevisionImages.h"
#include "tests/Support/TestNotificationServer.h"

#include <fstream>

using namespace orvi;
using namespace orvi::testing;

namespace {

std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A WebP or PNG picture written out as PNG beside the test, for a person to look at.
void keepAsPNG(const std::string& bytes, const std::string& name) {
    const auto header = ImageDecoder::header(bytesOf(bytes));
    ASSERT_TRUE(header);
    const auto image = ImageDecoder::decode(bytesOf(bytes), header->width, header->height);
    ASSERT_TRUE(image);
    const auto png = FillRaster::png(*image);
    ASSERT_TRUE(png);
    std::filesystem::create_directories(ORVI_TEST_OUTPUT_DIR);
    std::ofstream(std::filesystem::path(ORVI_TEST_OUTPUT_DIR) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

} // namespace

TEST_F(NotesTest, APublishedRevisionReadsBackAsTheDrawingThatWasSent) {
    const auto note = newNote(0xFFFFF4D6);
    const std::vector<Mark> marks{stroke("s1"), pictureSticker("p1", solidPNG(64, 48)), stroke("s2", 0.6f)};
    auto published =
        await(publisher->publishRevision({note.noteId, 0, marks, std::nullopt, std::nullopt, {}}));
    ASSERT_TRUE(published) << "publish failed";
    EXPECT_EQ(published->sequence, 1);
    EXPECT_EQ(serverRevisions(note.noteId), 1u);

    // Written through: the note, the revision, the parts, the sticker copy; the preview is gone.
    const auto cachedNote = await(storage->cachedNote(note.noteId));
    ASSERT_TRUE(cachedNote && *cachedNote);
    EXPECT_EQ((*cachedNote)->currentRevisionId, published->revisionId);
    EXPECT_EQ(await(storage->cachedRevisions(note.noteId))->size(), 1u);
    for (const auto* part : {"delta", "overlay", "composite", "sticker-0"}) {
        EXPECT_TRUE(notes->cache().verifiedFile(revisionPartName(published->revisionId, part))) << part;
    }
    EXPECT_FALSE(notes->cache().verifiedFile(notePreviewName(note.noteId)));
    EXPECT_TRUE(files.exists(published->revisionId.rawValue + "-sticker-0.png", FileStore::Area::stickers));

    // Read back from the server with the local picture gone, so that it comes down again.
    ASSERT_TRUE(files.remove(published->revisionId.rawValue + "-sticker-0.png", FileStore::Area::stickers));
    notes->cache().remove(revisionPartName(published->revisionId, "sticker-0"));
    notes->cache().remove(revisionPartName(published->revisionId, "delta"));
    const auto content = await(notes->content(note.noteId, std::nullopt));
    ASSERT_TRUE(content);
    ASSERT_EQ(content->drawing.marks.size(), 3u);
    EXPECT_EQ(content->drawing.marks[0], marks[0]);
    EXPECT_EQ(content->drawing.marks[2], marks[2]);
    EXPECT_EQ(content->drawing.marks[1].image()->imageID, published->revisionId.rawValue + "-sticker-0");
    EXPECT_EQ(content->drawing.background, CanvasBackground::colour(0xFFFFF4D6));
    // It went up as WebP, smaller than its PNG, and came down as PNG again.
    const auto local =
        files.read(published->revisionId.rawValue + "-sticker-0.png", FileStore::Area::stickers);
    ASSERT_TRUE(local);
    EXPECT_EQ(MediaPolicy::kind(bytesOf(*local)), MediaPolicy::Kind::png);
    EXPECT_EQ(MediaPolicy::dimensions(bytesOf(*local)), (MediaPolicy::Dimensions{64, 48}));

    // The same drawing from the local store and cache alone.
    const auto offline = await(notes->localContent(note.noteId, std::nullopt));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->drawing, content->drawing);

    // What went up, and what the server's parts give back, for a person to compare.
    const auto uploaded =
        files.read(revisionPartName(published->revisionId, "composite"), FileStore::Area::previews);
    ASSERT_TRUE(uploaded);
    keepAsPNG(*uploaded, "sent-note-uploaded-composite.png");
    auto picture = ImageDecoder::decode(bytesOf(solidPNG(64, 48)), 64, 48);
    ASSERT_TRUE(picture);
    Pictures pictures;
    pictures.emplace(published->revisionId.rawValue + "-sticker-0",
                     std::make_shared<const PixelSurface>(std::move(*picture)));
    const auto reassembled = RevisionImages::composite(content->drawing.aspectRatio(), nullptr, 0xFFFFF4D6,
                                                       content->drawing.marks, pictures);
    ASSERT_TRUE(reassembled);
    keepAsPNG(std::string(reassembled->begin(), reassembled->end()), "sent-note-server-reassembly.png");
}

TEST_F(NotesTest, ABatchTheNoteCannotTakeIsRefusedBeforeAnythingGoesUp) {
    const auto note = newNote();
    const auto authorise = server.addFault(R"({"method":"POST","path":"/api/v1/notes/*/revisions/uploads",)"
                                           R"("action":"DELAY","delayMilliseconds":0,"count":100})");
    struct Case {
        const char* name;
        int64_t base;
        std::vector<Mark> marks;
        DomainError expected;
    };
    std::vector<Mark> tooMany;
    for (int i = 0; i < 33; ++i) {
        tooMany.push_back(pictureSticker("many" + std::to_string(i), solidPNG(4, 4)));
    }
    const auto missing = Mark::image(*Sticker::make("gone", alice.userId, alice.deviceId, "no-such-picture",
                                                    {0.5f, 0.5f, {}, {}}, 0.4f, 0, 1, {}, {}, {}));
    // A PNG header naming a side beyond 8192 pixels: refused unread.
    auto bomb = solidPNG(1, 1);
    bomb[16] = 0;
    bomb[17] = 0;
    bomb[18] = 0x40;
    bomb[19] = 0;
    const std::vector<Case> cases{
        {"behind", 1, {stroke("a")}, DomainError::service(409, "STALE_BASE")},
        {"33 pictures", 0, tooMany, DomainError::service(413, "TOO_MANY_STICKERS")},
        {"missing picture", 0, {missing}, DomainError::storage()},
        {"picture bomb", 0, {pictureSticker("bomb", bomb)}, DomainError::storage()},
    };
    for (const auto& each : cases) {
        auto published = await(publisher->publishRevision({note.noteId, each.base, each.marks, {}, {}, {}}));
        ASSERT_FALSE(published) << each.name;
        EXPECT_EQ(domainError(published.error().failure), each.expected) << each.name;
    }
    auto malformed = await(publisher->publishRevision(
        {EntityID<NoteKind>(upperCase(note.noteId)), 0, {stroke("b")}, {}, {}, {}}));
    EXPECT_EQ(domainError(malformed.error().failure), DomainError::malformed());
    EXPECT_EQ(hits(authorise), 0);
    EXPECT_EQ(serverRevisions(note.noteId), 0u);

    // 32 pictures pass.
    tooMany.pop_back();
    EXPECT_TRUE(await(publisher->publishRevision({note.noteId, 0, tooMany, {}, {}, {}})));
}

// A post makes a revision's parts while it goes on; the publish takes them only for the marks and
// the drawing they were made of. Each case publishes on two like notes, one of them made ahead.
TEST_F(NotesTest, PartsMadeAheadGoUpAsThePublishWouldMakeThemAndOnlyForTheirOwnMarks) {
    const auto parts = [this](const Revision& revision) {
        std::vector<std::string> bytes;
        for (const auto* part : {"delta", "overlay", "composite"}) {
            const auto file = notes->cache().verifiedFile(revisionPartName(revision.revisionId, part));
            std::ifstream stream(file.value_or(""), std::ios::binary);
            bytes.emplace_back(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        }
        return bytes;
    };
    const std::vector<Mark> first{stroke("a1"), pictureSticker("p1", solidPNG(16, 16))};
    const std::vector<Mark> second{stroke("a2", 0.6f)};
    const Mark earlier = stroke("e1", 0.8f);
    const auto paper = CanvasBackground::colour(0xFFFFF4D6);
    struct Case {
        const char* name;
        std::vector<Mark> earlier;
        Drawing drawnOn;
        std::vector<Mark> madeAhead, published;
    };
    const std::vector<Case> cases{
        {"the same marks", {}, {paper, {}}, first, first},
        {"other marks", {}, {paper, {}}, second, first},
        {"over earlier marks", {earlier}, {paper, {earlier}}, second, second},
        {"over a drawing the note does not hold", {earlier}, {paper, {}}, second, second},
    };
    for (const auto& each : cases) {
        const auto ahead = newNote(0xFFFFF4D6);
        const auto plain = newNote(0xFFFFF4D6);
        int64_t base = 0;
        if (!each.earlier.empty()) {
            ASSERT_TRUE(await(publisher->publishRevision({ahead.noteId, 0, each.earlier, {}, {}, {}})));
            ASSERT_TRUE(await(publisher->publishRevision({plain.noteId, 0, each.earlier, {}, {}, {}})));
            base = 1;
        }
        publisher->prepareRevision(ahead.noteId, base, publisher->makeParts(each.drawnOn, each.madeAhead));
        const auto madeAhead =
            await(publisher->publishRevision({ahead.noteId, base, each.published, {}, {}, {}}));
        const auto madeNow =
            await(publisher->publishRevision({plain.noteId, base, each.published, {}, {}, {}}));
        ASSERT_TRUE(madeAhead && madeNow) << each.name;
        EXPECT_EQ(parts(*madeAhead), parts(*madeNow)) << each.name;
        EXPECT_FALSE(parts(*madeNow).front().empty()) << each.name;
    }
}

TEST_F(NotesTest, AnExpiredUploadAddressIsReportedSoThatTheSendStartsAgain) {
    const auto note = newNote();
    server.addFault(
        R"({"method":"PUT","path":"/objects/**","action":"STATUS","status":403,"code":"EXPIRED"})");
    auto published = await(publisher->publishRevision({note.noteId, 0, {stroke("a")}, {}, {}, {}}));
    ASSERT_FALSE(published);
    EXPECT_TRUE(published.error().uploadRefused);
    EXPECT_EQ(domainError(published.error().failure), DomainError::service(403));
    EXPECT_EQ(serverRevisions(note.noteId), 0u);
    // Staged parts never outlive their upload.
    EXPECT_TRUE(std::filesystem::is_empty(files.disposableRoot() / "uploads"));
}

TEST_F(NotesTest, TheRevisionFormatIsAskedOnceADayAndAgainOnceForgotten) {
    const auto asked =
        server.addFault(R"({"method":"GET","path":"/api/v1/conversations/*/revision-compatibility",)"
                        R"("action":"DELAY","delayMilliseconds":0,"count":100})");
    const auto version = await(notes->minimumRevisionFormat(conversationId, false));
    ASSERT_TRUE(version);
    EXPECT_GE(*version, 1);
    EXPECT_EQ(await(notes->minimumRevisionFormat(conversationId, false)).value_or(0), *version);
    EXPECT_EQ(hits(asked), 1);
    EXPECT_TRUE(await(notes->minimumRevisionFormat(conversationId, true)));
    notes->forgetRevisionFormat(conversationId);
    EXPECT_TRUE(await(notes->minimumRevisionFormat(conversationId, false)));
    EXPECT_EQ(hits(asked), 3);
    EXPECT_EQ(domainError(await(notes->minimumRevisionFormat("not-an-id", false)).error()),
              DomainError::malformed());
}

TEST_F(NotesTest, TwoReadersOfOneCompositeShareOneDownloadAndABadPartIsRefused) {
    const auto note = newNote();
    auto published = await(publisher->publishRevision({note.noteId, 0, {stroke("a")}, {}, {}, {}}));
    ASSERT_TRUE(published);
    const auto name = revisionPartName(published->revisionId, "composite");
    notes->cache().remove(name);
    const auto grants = server.addFault(R"({"method":"GET","path":"/api/v1/notes/*/revisions/*/download",)"
                                        R"("action":"DELAY","delayMilliseconds":0,"count":100})");
    auto first = notes->partFile(note.noteId, published->revisionId, NoteRepository::Part::composite);
    auto second = notes->partFile(note.noteId, published->revisionId, NoteRepository::Part::composite);
    const auto one = await(std::move(first));
    const auto two = await(std::move(second));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(*one, *two);
    EXPECT_EQ(hits(grants), 1);

    const auto file = root() / "part";
    struct Case {
        std::string bytes;
        const char* word;
        bool accepted;
    };
    const std::vector<Case> cases{{"", "delta", false},
                                  {std::string(2097152, 'd'), "delta", true},
                                  {std::string(2097153, 'd'), "delta", false},
                                  {solidPNG(4, 4), "overlay", false},
                                  {*files.read(name, FileStore::Area::previews), "composite", true},
                                  {std::string(2097153, 's'), "sticker-0", false}};
    for (const auto& each : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << each.bytes;
        EXPECT_EQ(NoteRepository::checkPartFile(file, each.word).has_value(), each.accepted)
            << each.word << " " << each.bytes.size();
    }
}

namespace {

bool lists(const std::vector<Note>& notes, const std::string& noteId) {
    return std::ranges::find(notes, noteId, &Note::noteId) != notes.end();
}

std::vector<std::string> idsOf(const std::vector<Note>& notes) {
    std::vector<std::string> ids;
    for (const auto& each : notes) {
        ids.push_back(each.noteId);
    }
    return ids;
}

} // namespace

// A note the server shows as being drawn live.
class NoteReadsTest : public NotesTest {
  protected:
    api::NoteDTO liveNote() {
        const api::CreateNoteRequestDTO live{
            .backgroundMediaId = std::nullopt, .backgroundColor = std::nullopt, .live = true};
        return server
            .sendAs(alice, "POST", "api/v1/conversations/" + conversationId.rawValue + "/notes",
                    *api::encode(live))
            .as<api::NoteDTO>(201);
    }
};

TEST_F(NoteReadsTest, AConversationsListLeavesOutHiddenAndLiveNotesAndIsReadLocallyOffline) {
    const auto plain = newNote();
    const auto hidden = newNote();
    const auto drawn = newNote();
    const auto live = liveNote();
    ASSERT_TRUE(await(publisher->publishRevision({drawn.noteId, 0, {stroke("a")}, {}, {}, {}})));
    storeComment(plain.noteId, "hello");
    EXPECT_EQ(await(comments->sendQueued()), CommentSendOutcome::settled);
    EXPECT_TRUE(notes->liveNotes(conversationId).empty());

    // The drawn note moved last, so it comes first; the live one is only among the live notes.
    auto listed = await(notes->refreshNotes(conversationId));
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 3u);
    EXPECT_EQ(listed->front().noteId, drawn.noteId);
    EXPECT_TRUE(std::ranges::is_sorted(*listed, std::ranges::greater{}, &Note::updatedAt));
    const auto liveNotes = notes->liveNotes(conversationId);
    ASSERT_EQ(liveNotes.size(), 1u);
    EXPECT_EQ(liveNotes[0].noteId, live.noteId);
    EXPECT_EQ(liveNotes[0].conversationId, conversationId);
    EXPECT_EQ(liveNotes[0].startedByUserId, alice.userId);
    EXPECT_EQ(idsOf(await(notes->cachedNotes(conversationId)).value()), idsOf(*listed));
    // The server's comment summary reached the counts.
    EXPECT_EQ(await(comments->commentCounts())[plain.noteId], 1);

    // Hidden for the user alone, then shown again.
    await(notes->forgetNote(hidden.noteId, true));
    EXPECT_FALSE(lists(await(notes->cachedNotes(conversationId)).value(), hidden.noteId));
    EXPECT_FALSE(lists(await(notes->refreshNotes(conversationId)).value(), hidden.noteId));
    await(notes->forgetNote(hidden.noteId, false));
    EXPECT_TRUE(lists(await(notes->refreshNotes(conversationId)).value(), hidden.noteId));

    // Offline the local store answers, as it stands.
    server.addFault(R"({"method":"GET","path":"/api/v1/conversations/*/notes","action":"DROP","count":10})");
    const auto offline = await(notes->refreshNotes(conversationId));
    ASSERT_TRUE(offline);
    EXPECT_EQ(idsOf(*offline), idsOf(await(notes->cachedNotes(conversationId)).value()));
    EXPECT_EQ(offline->size(), 3u);
    EXPECT_EQ(domainError(await(notes->refreshNotes("not-an-id")).error()), DomainError::malformed());
    EXPECT_TRUE(notes->liveNotes("another").empty());
}

struct KeptData : LocalDataReset {
    QCoro::Task<std::expected<void, StorageError>> wipeLocalData() override {
        co_return std::expected<void, StorageError>{};
    }
};

TEST_F(NoteReadsTest, SigningOutForgetsTheLiveNotesTheFormatsAndTheDesktopsNotifications) {
    liveNote();
    ASSERT_TRUE(await(notes->refreshNotes(conversationId)));
    ASSERT_EQ(notes->liveNotes(conversationId).size(), 1u);
    const auto asked =
        server.addFault(R"({"method":"GET","path":"/api/v1/conversations/*/revision-compatibility",)"
                        R"("action":"DELAY","delayMilliseconds":0,"count":100})");
    ASSERT_TRUE(await(notes->minimumRevisionFormat(conversationId, false)));
    PrivateBus bus;
    RecordingNotificationServer desktop(bus.connect("server"));
    NotificationCenter centre(bus.connect("app"), [] { return false; });
    await(centre.add({"shown", {"Bob", "drew you a note", false, false, {}}}));
    ASSERT_EQ(centre.deliveredNotifications().size(), 1u);
    auto pending = centre.add({"pending", {"Bob", "is drawing", false, false, {}}});

    AppSignOutParts parts(
        nullptr, nullptr, nullptr, std::make_shared<KeptData>(),
        Preferences(std::make_shared<SettingsFile>(root() / "defaults.json")), nullptr, nullptr, {},
        [&] { notes->forgetSessionTables(); }, &centre);
    EXPECT_TRUE(await(parts.clearLocalData()));
    await(std::move(pending));
    EXPECT_TRUE(notes->liveNotes(conversationId).empty());
    ASSERT_TRUE(await(notes->minimumRevisionFormat(conversationId, false)));
    EXPECT_EQ(hits(asked), 2) << "the format is asked again for the next account";
    EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.closed.size() == 2; }, 2000))
        << "the shown notification and the one on its way are both closed";
    EXPECT_TRUE(centre.deliveredNotifications().empty());
}

TEST_F(NoteReadsTest, ANoteAndItsRevisionsAreWrittenThroughAndAnsweredLocallyOffline) {
    const auto note = newNote();
    auto first = await(publisher->publishRevision({note.noteId, 0, {stroke("a")}, {}, {}, {}}));
    ASSERT_TRUE(first);
    auto second = await(publisher->publishRevision({note.noteId, 1, {stroke("b")}, {}, {}, {}}));
    ASSERT_TRUE(second);
    ASSERT_TRUE(await(storage->removeCachedNote(note.noteId)));

    const auto read = await(notes->note(note.noteId));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->currentSequence, 2);
    EXPECT_EQ(await(storage->cachedNote(note.noteId)).value(), *read);
    const auto revisions = await(notes->refreshRevisions(note.noteId));
    ASSERT_TRUE(revisions);
    ASSERT_EQ(revisions->size(), 2u);
    EXPECT_EQ(await(storage->cachedRevisions(note.noteId)).value(), *revisions);

    // Offline: the same from the local store.
    const auto drop =
        server.addFault(R"({"method":"GET","path":"/api/v1/notes/**","action":"DROP","count":100})");
    EXPECT_EQ(await(notes->note(note.noteId)).value(), *read);
    EXPECT_EQ(await(notes->refreshRevisions(note.noteId)).value(), *revisions);
    EXPECT_EQ(domainError(await(notes->note(EntityID<NoteKind>(newLowerCaseUUID()))).error()),
              DomainError::offline());
    clearFaults();

    // A live note is answered but never cached.
    const auto live = liveNote();
    const auto liveRead = await(notes->note(EntityID<NoteKind>(live.noteId)));
    ASSERT_TRUE(liveRead);
    EXPECT_TRUE(liveRead->live);
    EXPECT_FALSE(await(storage->cachedNote(EntityID<NoteKind>(live.noteId))).value());

    // Deleting the last revision takes its part files and leaves the note and its list as the server
    // has them now.
    const auto requests = countRequests("DELETE", "/api/v1/notes/**");
    for (const auto& [noteId, revisionId] :
         {std::pair{EntityID<NoteKind>(upperCase(note.noteId)), second->revisionId},
          std::pair{note.noteId, EntityID<RevisionKind>("r")}}) {
        EXPECT_EQ(domainError(await(notes->deleteRevision(noteId, revisionId)).error()),
                  DomainError::malformed());
    }
    EXPECT_EQ(hits(requests), 0);
    ASSERT_TRUE(await(notes->deleteRevision(note.noteId, second->revisionId)));
    for (const auto* part : {"delta", "overlay", "composite"}) {
        EXPECT_FALSE(notes->cache().verifiedFile(revisionPartName(second->revisionId, part))) << part;
    }
    EXPECT_EQ(await(storage->cachedRevisions(note.noteId)).value().size(), 1u);
    EXPECT_EQ(await(storage->cachedNote(note.noteId)).value()->currentRevisionId, first->revisionId);

    // Forgetting the note takes its rows, part files and comments.
    storeComment(note.noteId, "c");
    await(notes->forgetNote(note.noteId, false));
    EXPECT_FALSE(await(storage->cachedNote(note.noteId)).value());
    EXPECT_TRUE(await(storage->cachedRevisions(note.noteId)).value().empty());
    EXPECT_FALSE(notes->cache().verifiedFile(revisionPartName(first->revisionId, "delta")));
    EXPECT_TRUE(commentStates(note.noteId).empty());
}

TEST_F(NoteReadsTest, ContributorsComeFromTheDeltaAndAPrefetchWarmsTheCaches) {
    const auto note = newNote();
    const auto bobs =
        Mark::ink(*Stroke::make("b", bob.userId, bob.deviceId, DrawingTool::pen, 0xFF202020, 0.03f,
                                {{0.1f, 0.1f, {}, {}}, {0.9f, 0.2f, {}, {}}}, 1, {}, {}));
    auto published =
        await(publisher->publishRevision({note.noteId, 0, {stroke("a1"), bobs, stroke("a2")}, {}, {}, {}}));
    ASSERT_TRUE(published);
    const auto current = await(storage->cachedNote(note.noteId)).value().value();
    const std::vector<std::string> both{alice.userId, bob.userId};
    EXPECT_EQ(await(notes->noteContributors(current)), both);
    EXPECT_EQ(await(notes->revisionContributors(note.noteId, *published, false)), both);

    // Without the delta in the cache: nothing locally, and downloaded when allowed.
    const auto delta = revisionPartName(published->revisionId, "delta");
    notes->cache().remove(delta);
    const auto grants = countRequests("GET", "/api/v1/notes/*/revisions/*/download");
    EXPECT_TRUE(await(notes->noteContributors(current)).empty());
    EXPECT_TRUE(await(notes->revisionContributors(note.noteId, *published, false)).empty());
    EXPECT_EQ(hits(grants), 0);
    EXPECT_EQ(await(notes->revisionContributors(note.noteId, *published, true)), both);

    // A prefetch of a note known only to the server brings its note, revisions and delta.
    await(notes->forgetNote(note.noteId, false));
    server.addFault(R"({"method":"GET","path":"/api/v1/**","action":"DROP","count":100})");
    await(notes->prefetch(note.noteId));
    EXPECT_FALSE(await(storage->cachedNote(note.noteId)).value());
    clearFaults();
    await(notes->prefetch(note.noteId));
    EXPECT_TRUE(await(storage->cachedNote(note.noteId)).value());
    EXPECT_EQ(await(storage->cachedRevisions(note.noteId)).value().size(), 1u);
    EXPECT_TRUE(notes->cache().verify(delta, published->contentHash));
    EXPECT_TRUE(await(notes->localContent(note.noteId, std::nullopt)));
}
