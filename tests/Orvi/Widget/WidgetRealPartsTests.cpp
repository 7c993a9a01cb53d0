#include "Orvi/App/AppContainer.h"
#include "Orvi/Media/FileBytes.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Services/ConversationRepository.h"
#include "Orvi/Widget/AppWidgetSources.h"
#include "Orvi/Widget/WidgetEntryWork.h"
#include "Orvi/Widget/WidgetProjector.h"
#include "Orvi/Widget/WidgetWatch.h"
#include "OrviCore/Widget/WidgetDisplay.h"
#include "OrviPlatform/Widgets/AppGroup.h"
#include "OrviPlatform/Widgets/WidgetModule.h"
#include "tests/Orvi/Notes/NotesTesting.h"
#include "tests/Support/TestEnvironment.h"

#include <QTest>

namespace orvi::testing {
namespace {

namespace fs = std::filesystem;

// The widget's app side over the development backend: Alice's store, repositories and media cache,
// a widget folder in the test's folder.
class WidgetRealPartsTest : public NotesTest {
  protected:
    WidgetRealPartsTest()
        : conversations(std::make_shared<ConversationRepository>(context())),
          sharedNotes(std::shared_ptr<void>(), notes.get()),
          sources(
              std::make_shared<AppWidgetSources>(conversations, SocialRepository(context()), sharedNotes)) {}

    // A note of Alice's with one revision of `marks`, cached with its revision and composite.
    Note drawnNote(std::vector<Mark> marks) {
        auto note = newNote();
        EXPECT_TRUE(await(publisher->publishRevision({note.noteId, 0, std::move(marks), {}, {}, {}})));
        EXPECT_TRUE(await(notes->refreshNotes(conversationId)));
        return await(storage->cachedNote(note.noteId)).value().value_or(Note{});
    }
    Mark strokeBy(const TestDevServer::Device& device, const std::string& id) {
        return Mark::ink(*Stroke::make(id, device.userId, device.deviceId, DrawingTool::pen, 0xFF202020,
                                       0.03f, {{0.1f, 0.2f, {}, {}}, {0.9f, 0.4f, {}, {}}}, 1, {}, {}));
    }
    std::shared_ptr<WidgetProjector> projector() {
        return std::make_shared<WidgetProjector>(
            folder, [this] { return std::optional(alice.userId); }, sources, [] {},
            [] { return wallMillis(); });
    }
    std::optional<WidgetProjection> project() {
        auto writer = projector();
        writer->schedule();
        EXPECT_TRUE(QTest::qWaitFor([&writer] { return !writer->isRunning(); }, 10000));
        return WidgetProjection::read(folder, alice.userId);
    }
    AppWidgetEntryWork entryWork(std::optional<fs::path> widgetFolder) {
        return AppWidgetEntryWork(conversations, sharedNotes, std::move(widgetFolder),
                                  [this] { return std::optional(alice.userId); });
    }

    std::shared_ptr<ConversationRepository> conversations;
    std::shared_ptr<NoteRepository> sharedNotes;
    std::shared_ptr<AppWidgetSources> sources;
    // The group folder where the widget module looks: the user's data folder is the test's.
    testing::EnvironmentOverride dataHome{"XDG_DATA_HOME", (root() / "data").string()};
    fs::path folder = *AppGroup::widgetFolder();
};

TEST_F(WidgetRealPartsTest, SourcesAnswerFromTheLocalData) {
    EXPECT_FALSE(await(sources->partnerUserId()));
    ASSERT_TRUE(await(storage->replaceCachedRelationships(
        {Relationship{"r-late", RelationshipType::partner, 20, "late"},
         Relationship{"r-friend", RelationshipType::friend_, 5, "friend"},
         Relationship{"r-early", RelationshipType::partner, 10, "early"}})));
    EXPECT_EQ(await(sources->partnerUserId()), "early");
    EXPECT_FALSE(await(AppWidgetSources(conversations, std::nullopt, sharedNotes).partnerUserId()));

    EXPECT_TRUE(await(sources->conversations()).empty());
    ASSERT_TRUE(await(conversations->refresh()));
    EXPECT_EQ(await(sources->conversations()).size(), 1u);

    // Alice's revision with a stroke Bob drew live inside it.
    const Note shared = drawnNote({stroke("mine"), strokeBy(bob, "his")});
    EXPECT_EQ(await(sources->contributors(shared.noteId)), (std::set<std::string>{alice.userId, bob.userId}));
    EXPECT_EQ(await(sources->notes(conversationId)).size(), 1u);
    const Note bare = newNote();
    EXPECT_TRUE(await(sources->contributors(bare.noteId)).empty());
    EXPECT_TRUE(await(sources->notes("00000000-0000-4000-8000-000000000000")).empty());

    // A cached composite is answered without asking the server.
    const auto downloads = countRequests("GET", "/api/v1/notes/*/revisions/*/download");
    const auto picture =
        await(sources->compositePicture(shared.noteId, EntityID<RevisionKind>(*shared.currentRevisionId)));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture, notes->cache().verifiedFile("revision-" + *shared.currentRevisionId + "-composite"));
    EXPECT_EQ(hits(downloads), 0);
}

TEST_F(WidgetRealPartsTest, TheProjectorCopiesTheCompositeTheCoreRendered) {
    ASSERT_TRUE(await(conversations->refresh()));
    const Note drawn = drawnNote({stroke("s")});
    const auto projection = project();
    ASSERT_TRUE(projection);
    const auto display = WidgetDisplay::of(conversationId, projection, folder);
    const auto* picture = display.as<WidgetDisplay::Picture>();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->noteId, drawn.noteId);
    const auto composite = notes->cache().verifiedFile("revision-" + *drawn.currentRevisionId + "-composite");
    EXPECT_EQ(readFileBytes(picture->file), readFileBytes(*composite));
    EXPECT_EQ(projection->conversation(conversationId.rawValue)->shown, (ShownNote{drawn.noteId, true}));
}

TEST_F(WidgetRealPartsTest, TheEntryPrefersTheWidgetsOwnNoteAndPicture) {
    ASSERT_TRUE(await(conversations->refresh()));
    const Note older = drawnNote({stroke("a")});
    const Note newer = drawnNote({stroke("b")});

    // Without a widget folder, the cached note with the latest update.
    auto local = entryWork(std::nullopt);
    EXPECT_EQ(await(local.latestNote(conversationId)), (WidgetEntryWork::LatestNote{newer.noteId, true}));
    EXPECT_EQ(await(local.picture(conversationId, older.noteId)),
              notes->cache().verifiedFile("revision-" + *older.currentRevisionId + "-composite"));
    EXPECT_FALSE(await(local.isInaccessible(conversationId)));
    // A conversation with no cached note is not known to be empty.
    EXPECT_EQ(await(local.latestNote("00000000-0000-4000-8000-000000000000")),
              (WidgetEntryWork::LatestNote{}));
    // Every cached note hidden: known to have nothing to show.
    ASSERT_TRUE(await(storage->hideNote(older.noteId)));
    ASSERT_TRUE(await(storage->hideNote(newer.noteId)));
    EXPECT_EQ(await(local.latestNote(conversationId)), (WidgetEntryWork::LatestNote{std::nullopt, true}));
    ASSERT_TRUE(await(storage->unhideNote(older.noteId)));
    ASSERT_TRUE(await(storage->unhideNote(newer.noteId)));

    // With the widget's projection, its note and its own picture file.
    const auto projection = project();
    ASSERT_TRUE(projection);
    auto widget = entryWork(folder);
    const auto shown = projection->conversation(conversationId.rawValue)->shown;
    EXPECT_EQ(await(widget.latestNote(conversationId)),
              (WidgetEntryWork::LatestNote{EntityID<NoteKind>(shown->noteId), true}));
    const auto own = await(widget.picture(conversationId, EntityID<NoteKind>(shown->noteId)));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->parent_path(), folder / WidgetProjection::picturesFolder);
    // A projection without the conversation: known to have no drawing.
    EXPECT_EQ(await(widget.latestNote("00000000-0000-4000-8000-000000000000")),
              (WidgetEntryWork::LatestNote{std::nullopt, true}));
}

TEST_F(WidgetRealPartsTest, ANoteIsUnavailableOnlyOnTheStoresOrTheServersWord) {
    ASSERT_TRUE(await(conversations->refresh()));
    const Note drawn = drawnNote({stroke("a")});
    auto work = entryWork(std::nullopt);
    EXPECT_TRUE(await(work.isAvailable(conversationId, drawn.noteId)));
    // Held under another conversation: unavailable, without asking the server.
    const auto asked = countRequests("GET", "/api/v1/notes/*");
    EXPECT_FALSE(await(work.isAvailable("00000000-0000-4000-8000-000000000009", drawn.noteId)));
    EXPECT_EQ(hits(asked), 0);
    // Unknown to the server: unavailable; the server out of reach: available.
    const std::string unknown = "00000000-0000-4000-8000-00000000abcd";
    EXPECT_FALSE(await(work.isAvailable(conversationId, EntityID<NoteKind>(unknown))));
    clearFaults();
    server.addFault(R"({"method":"GET","path":"/api/v1/notes/*","action":"DROP","count":10})");
    EXPECT_TRUE(await(work.isAvailable(conversationId, EntityID<NoteKind>(unknown))));
}

TEST_F(WidgetRealPartsTest, TheRoadFromTheProjectorThroughTheWidgetToTheEntryRoute) {
    ASSERT_TRUE(await(conversations->refresh()));
    const Note drawn = drawnNote({stroke("s")});
    auto writer = projector();
    writer->schedule();
    ASSERT_TRUE(QTest::qWaitFor([&writer] { return !writer->isRunning(); }, 10000));

    auto module = WidgetModule::load(ORVI_WIDGET_MODULE);
    ASSERT_TRUE(module) << module.error().message.toStdString();
    const widgets::Widget* widget = (*module)->widget("OrviWidget");
    ASSERT_TRUE(widget);
    const auto chosen = widget->query->defaultResult();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->entity.id, conversationId);
    const auto entry = widget->provider->snapshot(chosen->entity, wallMillis());
    EXPECT_EQ(entry->accessibilityLabels().value(0), (*module)->bundle().text("widget_latest_drawing"));
    ASSERT_TRUE(entry->url());

    const auto route = AppContainer::widgetEntryRoute(*entry->url(), folder, alice.userId, std::nullopt);
    EXPECT_EQ(route, Route(Route::WidgetEntry{EntityID<ConversationKind>(conversationId),
                                              EntityID<NoteKind>(drawn.noteId), false}));
    // Another account's key, or a closed projector, opens nothing.
    EXPECT_FALSE(AppContainer::widgetEntryRoute(*entry->url(), folder, bob.userId, std::nullopt));
    writer->close();
    EXPECT_FALSE(AppContainer::widgetEntryRoute(*entry->url(), folder, alice.userId, writer->closedFor()));
    EXPECT_FALSE(widget->provider->snapshot(chosen->entity, wallMillis())->url());
}

TEST_F(WidgetRealPartsTest, AStoppedWatchHasEndedItsFeedsAndNoLongerHoldsTheStore) {
    ASSERT_TRUE(await(conversations->refresh()));
    Outbox outbox(*storage, *notes, *publisher);
    const auto held = std::shared_ptr<Storage>(storage.get(), [](Storage*) {});
    auto writer = projector();
    WidgetWatch watch(writer, *conversations, outbox, held, [](const std::string&) {});
    // The first list the watch hears of asks for a pass.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !writer->isRunning() && WidgetProjection::read(folder, alice.userId); }, 10000));

    watch.end();
    EXPECT_EQ(held.use_count(), 1);
}

} // namespace
} // namespace orvi::testing
