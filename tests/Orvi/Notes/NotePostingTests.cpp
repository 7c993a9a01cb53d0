#include "NotesTesting.h"

#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/FileBytes.h"
#include "Orvi/Media/PhotoStore.h"
#include "Orvi/Notes/DraftPreview.h"
#include "Orvi/Notes/NewNotePosting.h"
#include "Orvi/Notes/NoteContributions.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Store/SettingsFile.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include <QTest>

using namespace orvi;
using namespace orvi::testing;

namespace {

class RecordingScheduler : public OutboxScheduling {
  public:
    void requestDrain() override { ++requests; }
    int requests = 0;
};

// New notes and contributions over the real repository, outbox, drafts and pictures.
class PostingTest : public NotesTest {
  protected:
    PostingTest()
        : outbox(*storage, *notes, *publisher), drafts(*storage, files), pictures(files),
          preferences(std::make_shared<SettingsFile>(root() / "defaults.json")),
          posting(*notes, outbox, *publisher, drafts, &pictures, preferences, &scheduler),
          contributions(*notes, outbox, *publisher, &pictures, &scheduler) {}

    DrawingDraft draftOf(std::vector<Mark> marks,
                         CanvasBackground background = CanvasBackground::colour(0xFFFFFFFF)) {
        return DrawingDraft(std::move(background), {}, std::move(marks), {}, std::nullopt, std::nullopt, {},
                            {});
    }
    std::vector<std::string> serverMarks(const std::string& noteId) {
        auto content = await(notes->content(EntityID<NoteKind>(noteId), std::nullopt));
        EXPECT_TRUE(content);
        std::vector<std::string> ids;
        for (const auto& mark : content ? content->drawing.marks : std::vector<Mark>{}) {
            ids.push_back(mark.id());
        }
        return ids;
    }
    std::vector<api::NoteDTO> serverNotes() {
        return server.sendAs(alice, "GET", "api/v1/conversations/" + conversationId.rawValue + "/notes")
            .as<api::NoteListDTO>()
            .notes;
    }

    Outbox outbox;
    StoredCanvasDrafts drafts;
    StoredCanvasPictures pictures;
    Preferences preferences;
    RecordingScheduler scheduler;
    NewNotePosting posting;
    NoteContributions contributions;
};

} // namespace

TEST_F(PostingTest, ANewNoteIsCreatedQueuedAndSentWithItsPreviewAndTheDraftGone) {
    const auto target = CanvasTarget::conversation(EntityID<ConversationKind>(conversationId));
    auto draft = draftOf({stroke("a"), stroke("sealed")}).seal({"sealed"});
    ASSERT_TRUE(await(drafts.save(draft, target.draftKey())));
    const auto posted = await(posting.post(draft, target, std::nullopt));
    ASSERT_EQ(posted, std::optional(EntityID<ConversationKind>(conversationId)));
    EXPECT_TRUE(posting.attempts().empty());
    EXPECT_EQ(scheduler.requests, 1);
    EXPECT_EQ(await(storage->draft(target.draftKey())).value_or(DraftRecord{}), std::nullopt);
    const auto notesNow = serverNotes();
    ASSERT_EQ(notesNow.size(), 1u);
    // The post waits for the preview only so long; on a busy machine it is stored a little later.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return notes->cache()
                .verifiedFile(notePreviewName(EntityID<NoteKind>(notesNow[0].noteId)))
                .has_value();
        },
        10000));

    EXPECT_EQ(await(outbox.drain()), SendOutcome::drained);
    EXPECT_EQ(serverMarks(notesNow[0].noteId), std::vector<std::string>{"a"});
    // The publish replaced the preview with the revision's own composite.
    EXPECT_FALSE(notes->cache().verifiedFile(notePreviewName(EntityID<NoteKind>(notesNow[0].noteId))));
    EXPECT_TRUE(await(contributions.previewImage(EntityID<NoteKind>(notesNow[0].noteId))));
}

// A new note's parts are made while it is posted, and its preview is their composite when the
// draft shows just the marks it sends: the bytes its own rendering would give, and then the
// revision's. A draft that shows more (a mark a live session sealed) renders its own.
TEST_F(PostingTest, APreviewIsTheCompositeMadeAheadWhenTheDraftShowsJustWhatItSends) {
    const auto target = CanvasTarget::conversation(EntityID<ConversationKind>(conversationId));
    const PhotoStore photos(notes->files(), notes->cache());
    const auto cached = [this](const std::string& name) {
        return readFileBytes(notes->cache().verifiedFile(name).value_or("")).value_or("");
    };
    struct Case {
        const char* name;
        DrawingDraft draft;
        bool previewSent;
    };
    const std::vector<Case> cases{
        {"what it sends", draftOf({stroke("a"), pictureSticker("p", solidPNG(16, 16))}), true},
        {"a sealed mark besides", draftOf({stroke("b"), stroke("sealed", 0.6f)}).seal({"sealed"}), false},
    };
    for (const auto& each : cases) {
        const auto rendered = await(renderDraftPreview(each.draft, &pictures, &photos));
        ASSERT_TRUE(rendered) << each.name;
        const auto before = serverNotes();
        ASSERT_TRUE(await(posting.post(each.draft, target, std::nullopt))) << each.name;
        auto made = serverNotes();
        std::erase_if(made, [&](const auto& note) {
            return std::ranges::find(before, note.noteId, &api::NoteDTO::noteId) != before.end();
        });
        ASSERT_EQ(made.size(), 1u) << each.name;
        const EntityID<NoteKind> noteId(made.front().noteId);
        const auto preview = notePreviewName(noteId);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cached(preview).empty(); }, 10000)) << each.name;
        EXPECT_EQ(cached(preview), *rendered) << each.name;

        EXPECT_EQ(await(outbox.drain()), SendOutcome::drained) << each.name;
        const auto content = await(notes->content(noteId, std::nullopt));
        ASSERT_TRUE(content && content->note.currentRevisionId) << each.name;
        const auto composite =
            cached(revisionPartName(EntityID<RevisionKind>(*content->note.currentRevisionId), "composite"));
        EXPECT_EQ(composite == *rendered, each.previewSent) << each.name;
    }
}

TEST_F(PostingTest, FailedPostsAreKeptByKeyAndAPostCutShortReusesTheNoteItMade) {
    const auto scratch = CanvasTarget::scratch();
    EXPECT_EQ(await(posting.post(draftOf({stroke("a")}), scratch, std::nullopt)), std::nullopt);
    EXPECT_EQ(posting.failedAttempt(scratch.draftKey()), NewNoteFailure::create);
    posting.dismissFailure(scratch);
    EXPECT_TRUE(posting.attempts().empty());

    // A photo whose file is gone creates nothing.
    const auto target = CanvasTarget::conversation(EntityID<ConversationKind>(conversationId));
    const auto missing = CanvasBackground::photo(*CanvasPhoto::make("gone", 300, 400, false));
    EXPECT_EQ(await(posting.post(draftOf({stroke("b")}, missing), target, std::nullopt)), std::nullopt);
    EXPECT_EQ(posting.failedAttempt(target.draftKey()), NewNoteFailure::photo);
    EXPECT_TRUE(serverNotes().empty());

    // The server made the note but the app ended before the revision was queued: the next post of
    // the key finds the note it made and sends its drawing there.
    const auto made = newNote();
    ASSERT_TRUE(preferences.set("posting.created_note." + target.draftKey(), made.noteId));
    const auto posted = await(posting.post(draftOf({stroke("c")}), target, std::nullopt));
    ASSERT_TRUE(posted);
    EXPECT_EQ(serverNotes().size(), 1u);
    EXPECT_EQ(await(outbox.drain()), SendOutcome::drained);
    EXPECT_EQ(serverMarks(made.noteId), std::vector<std::string>{"c"});
    EXPECT_EQ(preferences.string("posting.created_note." + target.draftKey(), ""), "");
}

// A new note is made on the server before its drawing can wait in the outbox: while the backend is
// away the post fails, the drawing stays the conversation's draft, and the retry sends it once.
TEST_F(PostingTest, ANewNoteSentWhileTheBackendIsAwayStaysADraftThatTheRetrySendsOnce) {
    const auto target = CanvasTarget::conversation(EntityID<ConversationKind>(conversationId));
    server.addFault(
        R"({"method":"POST","path":"/api/v1/conversations/*/notes","action":"DROP","count":100})");
    EXPECT_EQ(await(posting.post(draftOf({stroke("away")}), target, std::nullopt)), std::nullopt);
    EXPECT_EQ(posting.failedAttempt(target.draftKey()), NewNoteFailure::create);
    EXPECT_TRUE(serverNotes().empty());
    ASSERT_TRUE(await(storage->draft(target.draftKey())).value_or(std::nullopt)) << "the drawing is kept";

    clearFaults();
    await(posting.retry(target));
    EXPECT_TRUE(posting.attempts().empty());
    EXPECT_EQ(await(outbox.drain()), SendOutcome::drained);
    const auto sent = serverNotes();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(serverMarks(sent[0].noteId), std::vector<std::string>{"away"});
    EXPECT_EQ(await(storage->draft(target.draftKey())).value_or(DraftRecord{}), std::nullopt);
}

TEST_F(PostingTest, APhotoNoteUploadsItsPhotoFirstAndDropsTheLocalFile) {
    const auto target = CanvasTarget::peer(EntityID<UserKind>(bob.userId));
    ASSERT_TRUE(files.write(solidPNG(30, 40), "photo-1.jpg", FileStore::Area::photos));
    const auto photo = CanvasBackground::photo(*CanvasPhoto::make("photo-1", 30, 40, false));
    const auto posted = await(posting.post(draftOf({stroke("a")}, photo), target, std::nullopt));
    ASSERT_EQ(posted, std::optional(EntityID<ConversationKind>(conversationId)));
    EXPECT_FALSE(files.exists("photo-1.jpg", FileStore::Area::photos));
    const auto notesNow = serverNotes();
    ASSERT_EQ(notesNow.size(), 1u);
    ASSERT_TRUE(notesNow[0].backgroundMediaId);
    EXPECT_EQ(await(outbox.drain()), SendOutcome::drained);
    const auto content = await(notes->content(EntityID<NoteKind>(notesNow[0].noteId), std::nullopt));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->drawing.background.photo()->widthPx, 30);
    EXPECT_TRUE(content->backgroundFile);
}

TEST_F(PostingTest, AContributionQueuesOnlyUnsealedMarksAndIsListedUntilItGoes) {
    const auto note = newNote();
    ASSERT_TRUE(await(publisher->publishRevision({note.noteId, 0, {stroke("first")}, {}, {}, {}})));
    const auto opening = await(contributions.open(note.noteId));
    const auto* opened = opening.content();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->note.currentSequence, 1);
    EXPECT_EQ(await(contributions.cachedNote(note.noteId))->currentSequence, 1);
    EXPECT_TRUE(await(contributions.openingPicture(note.noteId)));

    auto draft = DrawingDraft::of(opened->drawing);
    EXPECT_FALSE(await(contributions.contribute(draft, opened->note)));
    draft = draft
                .add(*Stroke::make("mine", alice.userId, alice.deviceId, DrawingTool::pen, 0xFF000000, 0.02f,
                                   {{0.2f, 0.2f, {}, {}}, {0.4f, 0.4f, {}, {}}}, 1, {}, {}))
                .add(*Stroke::make("live", alice.userId, alice.deviceId, DrawingTool::pen, 0xFF000000, 0.02f,
                                   {{0.2f, 0.2f, {}, {}}, {0.4f, 0.4f, {}, {}}}, 1, {}, {}))
                .seal({"live"});
    EXPECT_TRUE(await(contributions.contribute(draft, opened->note)));
    EXPECT_EQ(scheduler.requests, 1);
    const auto queued = await(contributions.queuedContributions(note.noteId));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(fixtures::idsOf(queued[0].marks), std::vector<std::string>{"mine"});
    EXPECT_EQ(queued[0].failure, std::nullopt);
    EXPECT_TRUE(await(contributions.queuedContributions(EntityID<NoteKind>(newLowerCaseUUID()))).empty());

    EXPECT_EQ(await(outbox.drain()), SendOutcome::drained);
    EXPECT_EQ(serverMarks(note.noteId), (std::vector<std::string>{"first", "mine"}));
    EXPECT_TRUE(await(contributions.queuedContributions(note.noteId)).empty());
    await(contributions.retry("absent"));
    EXPECT_EQ(scheduler.requests, 2);

    // The marks were drawn on the note the canvas holds, though the cache has moved on since.
    ASSERT_EQ(await(contributions.cachedNote(note.noteId))->currentSequence, 2);
    EXPECT_TRUE(await(contributions.contribute(
        DrawingDraft::of(opened->drawing)
            .add(*Stroke::make("late", alice.userId, alice.deviceId, DrawingTool::pen, 0xFF000000, 0.02f,
                               {{0.2f, 0.2f, {}, {}}, {0.4f, 0.4f, {}, {}}}, 1, {}, {})),
        opened->note)));
    const auto rows = await(storage->pendingRevisions());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().baseSequence, 1);
}

TEST_F(PostingTest, APreviewRenderedBeforeAPublishIsNotWrittenAfterIt) {
    const auto note = newNote();
    const auto before = publisher->publishes(note.noteId);
    ASSERT_TRUE(await(publisher->publishRevision({note.noteId, 0, {stroke("a")}, {}, {}, {}})));
    publisher->storePreview(note.noteId, "stale", before);
    EXPECT_FALSE(files.exists(notePreviewName(note.noteId), FileStore::Area::previews));
    publisher->storePreview(note.noteId, "fresh", publisher->publishes(note.noteId));
    EXPECT_TRUE(files.exists(notePreviewName(note.noteId), FileStore::Area::previews));
}

// A post waits for its preview only so long: a sign-out may release the publisher while the
// preview still renders, and the rendering then ends without it.
TEST_F(PostingTest, APreviewStillRenderingWhenItsPublisherGoesEndsWithoutIt) {
    const auto note = newNote();
    auto preview =
        NoteContributions::storeDraftPreview(draftOf({stroke("a")}), note.noteId, *publisher, &pictures);
    publisher.reset();
    await(std::move(preview));
    EXPECT_FALSE(files.exists(notePreviewName(note.noteId), FileStore::Area::previews));
}
