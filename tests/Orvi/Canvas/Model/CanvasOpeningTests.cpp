#include "tests/Orvi/Canvas/Model/CanvasTesting.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include "Orvi/Canvas/Ports/PhotoStoring.h"
#include "Orvi/Store/SQLite/SQLiteConnection.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Render/DrawingContext.h"

#include <QTest>

#include <fstream>

using namespace orvi;
using namespace orvi::testing;

namespace {

using Event = CanvasInputEvent;

const std::string conversationID = "0b9f3c5e-4a4d-4f7e-9d2e-3f6a1c8b7e21";

Mark ink(std::string id, float y = 0.5F) {
    return Mark::ink(*Stroke::make(std::move(id), "u", "d", DrawingTool::pen, 0xFF000000, 0.01F,
                                   {{0.1F, y, std::nullopt, 0}, {0.9F, y, std::nullopt, 16}}, 1, {}, {}));
}

using fixtures::idsOf;

// An opened note's service: the note, its picture and the queued contributions, with what the
// canvas asked of it. Each answer is a copy, which QCoro would otherwise move out of the member.
struct RecordingContributions : KeepingPosts<NoteContributing> {
    QCoro::Task<bool> contribute(DrawingDraft draft, Note) override {
        contributed.push_back(std::move(draft));
        if (queues) {
            queued.push_back(
                {"p" + std::to_string(queued.size() + 1), contributed.back().pending(), std::nullopt});
        }
        co_return queues;
    }
    QCoro::Task<std::optional<Note>> cachedNote(EntityID<NoteKind>) override {
        co_return std::optional(note);
    }
    QCoro::Task<std::shared_ptr<const PixelSurface>> openingPicture(EntityID<NoteKind>) override {
        co_return std::shared_ptr<const PixelSurface>(picture);
    }
    QCoro::Task<std::vector<QueuedContribution>> queuedContributions(EntityID<NoteKind>) override {
        co_return std::vector<QueuedContribution>(queued);
    }
    QCoro::Task<NoteOpening> open(EntityID<NoteKind>) override {
        if (!readable) {
            co_return NoteOpening{NoteOpening::Failed{}};
        }
        co_return NoteOpening{
            NoteContent{note, Drawing{CanvasBackground::colour(0xFF1B1B1F), canonical}, {}}};
    }
    QCoro::Task<> discard(std::string pendingId) override {
        std::erase_if(queued, [&](const QueuedContribution& each) { return each.pendingId == pendingId; });
        co_return;
    }
    QCoro::Task<void> retry(std::string) override { co_return; }
    BoundedStream<Change> noteChanges() override {
        auto [stream, sink] = BoundedStream<Change>::make(1);
        watchers.push_back(std::move(sink));
        return std::move(stream);
    }
    // This computer took in notes, as a push's refresh does.
    void announce() {
        for (const auto& watcher : watchers) {
            watcher.yield(Change{});
        }
    }

    std::vector<BoundedStream<Change>::Sink> watchers;
    Note note{.noteId = "n1",
              .conversationId = EntityID<ConversationKind>(conversationID),
              .currentSequence = 2,
              .updatedAt = 5000};
    std::vector<Mark> canonical{ink("m1"), ink("m2")};
    std::vector<QueuedContribution> queued;
    std::shared_ptr<const PixelSurface> picture =
        std::make_shared<const PixelSurface>(*PixelSurface::make(4, 4));
    std::vector<DrawingDraft> contributed;
    bool readable = true;
    bool queues = true;
};

// Photos as PNG files in a folder, ids counted up; storing can be made to fail.
struct FolderPhotos : PhotoStoring {
    explicit FolderPhotos(std::filesystem::path folder) : folder(std::move(folder)) {}

    QCoro::Task<std::optional<CanvasPhoto>> store(std::vector<uint8_t> data) override {
        if (fails) {
            co_return std::nullopt;
        }
        auto id = "photo" + std::to_string(++made);
        std::ofstream(folder / id, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        co_return CanvasPhoto::make(id, 40, 30, false);
    }
    QCoro::Task<std::optional<CanvasPhoto>> reframe(CanvasPhoto photo, PhotoCrop) override {
        co_return CanvasPhoto::make(photo.photoID, 30, 30, false);
    }
    void remove(const std::string& photoID) override {
        if (removing) {
            removing(photoID);
        }
        removed.push_back(photoID);
    }
    std::optional<std::filesystem::path> fileURL(const CanvasPhoto& photo) const override {
        auto file = folder / photo.photoID;
        return std::filesystem::exists(file) ? std::optional(file) : std::nullopt;
    }

    std::filesystem::path folder;
    int made = 0;
    bool fails = false;
    std::vector<std::string> removed;
    // Called as a photo is removed, before it is noted.
    std::function<void(const std::string&)> removing;
};

struct AcceptingPoster : KeepingPosts<NewNotePoster> {
    QCoro::Task<std::optional<EntityID<ConversationKind>>>
    post(DrawingDraft, CanvasTarget, std::optional<EntityID<NoteKind>> freshNote) override {
        freshNotes.push_back(std::move(freshNote));
        co_return EntityID<ConversationKind>(conversationID);
    }
    std::optional<NewNoteFailure> failedAttempt(const std::string&) const override { return std::nullopt; }

    std::vector<std::optional<std::string>> freshNotes;
};

// A photo of one flat colour, as PNG bytes.
std::vector<uint8_t> flatPhoto(uint32_t argb) {
    auto surface = *PixelSurface::make(40, 30);
    {
        DrawingContext context(surface);
        context.setFillColour(RGBA::fromARGB(argb));
        context.fillRect({0, 0, 40, 30});
    }
    return *FillRaster::png(surface);
}

class CanvasOpeningTest : public CanvasStoreTest {
  protected:
    std::unique_ptr<CanvasModel> model(CanvasTarget target,
                                       std::optional<NewNoteStart> start = std::nullopt) {
        CanvasModel::Services services{.drafts = drafts, .poster = poster, .contributions = contributions};
        services.photos = photos;
        services.freshNote = hold;
        auto made = std::make_unique<CanvasModel>(CanvasAuthor{"user", "device"}, std::move(target),
                                                  std::move(start), std::move(services));
        made->setup().setUsage(std::make_shared<CanvasUsage>(
            statistics, [] { return std::chrono::system_clock::time_point(); },
            std::chrono::system_clock::time_point()));
        return made;
    }
    std::unique_ptr<CanvasModel> noteModel() { return model(CanvasTarget::note(EntityID<NoteKind>("n1"))); }
    CanvasTarget conversation() const {
        return CanvasTarget::conversation(EntityID<ConversationKind>(conversationID));
    }

    std::shared_ptr<RecordingContributions> contributions = std::make_shared<RecordingContributions>();
    std::shared_ptr<FolderPhotos> photos =
        std::make_shared<FolderPhotos>(std::filesystem::path(temporary.path().toStdString()));
    std::shared_ptr<RecordingHold> hold = std::make_shared<RecordingHold>();
    std::shared_ptr<AcceptingPoster> poster = std::make_shared<AcceptingPoster>();
    std::shared_ptr<RecordedUsage> statistics = std::make_shared<RecordedUsage>();
};

TEST_F(CanvasOpeningTest, ANoteOpensOnItsMarksWithTheQueuedOnesOnTop) {
    contributions->queued = {{"p1", {ink("m2"), ink("q1")}, std::nullopt}, {"p2", {ink("q1")}, std::nullopt}};
    auto canvas = noteModel();
    QCoro::waitFor(canvas->opening().open());
    ASSERT_TRUE(canvas->document().loaded());
    EXPECT_EQ(canvas->opening().openedNoteID(), "n1");
    EXPECT_TRUE(canvas->opening().openedNotePosted());
    EXPECT_EQ(canvas->opening().note(), contributions->note);
    // A repeated canonical mark shows once in its place; two queued ones both stay.
    EXPECT_EQ(idsOf(canvas->document().draft().visibleMarks()),
              (std::vector<std::string>{"m1", "m2", "q1", "q1"}));
    EXPECT_EQ(canvas->tools().colorARGB(), 0xFFFFFFFFU); // white ink on the note's dark paper
    EXPECT_EQ(statistics->counters["notes_opened"], 1);

    // The opening picture stays until the surface drew this note at the current revision.
    EXPECT_TRUE(canvas->opening().openingPicture());
    canvas->opening().paperRendered("n1", canvas->document().revision() - 1);
    canvas->opening().paperRendered("other", canvas->document().revision());
    EXPECT_TRUE(canvas->opening().openingPicture());
    canvas->opening().paperRendered("n1", canvas->document().revision());
    EXPECT_FALSE(canvas->opening().openingPicture());

    // A discarded contribution leaves the draft.
    QCoro::waitFor(canvas->opening().discardQueuedContribution("p1"));
    EXPECT_EQ(idsOf(canvas->document().draft().visibleMarks()), (std::vector<std::string>{"m1", "m2", "q1"}));
    QCoro::waitFor(canvas->opening().discardQueuedContribution("p2"));
    EXPECT_EQ(idsOf(canvas->document().draft().visibleMarks()), (std::vector<std::string>{"m1", "m2"}));
}

TEST_F(CanvasOpeningTest, AnOpenNoteTakesInALaterRevisionAndKeepsWhatTheUserHasNotSent) {
    auto canvas = noteModel();
    QCoro::waitFor(canvas->opening().open());
    canvas->live().followLive();
    canvas->handleInput({Event::begin({0.1F, 0.7F, std::nullopt, 0}),
                         Event::extend({{0.5F, 0.7F, std::nullopt, 16}}), Event::end()});
    ASSERT_EQ(canvas->document().draft().pending().size(), 1U);
    const std::string mine = canvas->document().draft().pending().front().id();

    // Nothing newer: nothing changes.
    const auto revision = canvas->document().revision();
    contributions->announce();
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->document().revision(), revision);

    // Someone else drew on the note, away from any live room; this computer heard of it.
    contributions->note.currentSequence = 3;
    contributions->canonical.push_back(ink("m3", 0.4F));
    contributions->announce();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return canvas->opening().note() && canvas->opening().note()->currentSequence == 3; }));
    EXPECT_EQ(idsOf(canvas->document().draft().visibleMarks()),
              (std::vector<std::string>{"m1", "m2", "m3", mine}));
    ASSERT_EQ(canvas->document().draft().pending().size(), 1U);
    EXPECT_EQ(canvas->document().draft().pending().front().id(), mine);

    // A canvas that stopped following hears of no more.
    canvas->live().stopLive();
    contributions->note.currentSequence = 4;
    contributions->canonical.push_back(ink("m4", 0.5F));
    contributions->announce();
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->opening().note()->currentSequence, 3);
}

TEST_F(CanvasOpeningTest, ANoteThatCannotBeReadStaysUnloaded) {
    contributions->readable = false;
    contributions->queued = {{"p1", {ink("q1")}, std::nullopt}};
    auto canvas = noteModel();
    QCoro::waitFor(canvas->opening().open());
    EXPECT_FALSE(canvas->document().loaded());
    EXPECT_TRUE(canvas->opening().openFailed());
    EXPECT_EQ(canvas->opening().queued().size(), 1U);
    EXPECT_TRUE(canvas->opening().openingPicture());
    EXPECT_FALSE(canvas->posts().canPost());
}

TEST_F(CanvasOpeningTest, AContributionCommitsWhatWasVisible) {
    auto canvas = noteModel();
    QCoro::waitFor(canvas->opening().open());
    // Nothing drawn is nothing to send.
    EXPECT_FALSE(QCoro::waitFor(canvas->posts().post()));
    canvas->handleInput({Event::begin({0.1F, 0.2F, std::nullopt, 0}),
                         Event::extend({{0.5F, 0.2F, std::nullopt, 16}}), Event::end()});
    contributions->queues = false;
    EXPECT_FALSE(QCoro::waitFor(canvas->posts().post()));
    EXPECT_EQ(canvas->posts().postFailure(), NewNoteFailure::queue);
    EXPECT_FALSE(canvas->document().left());
    ASSERT_EQ(canvas->document().draft().pending().size(), 1U);

    contributions->queues = true;
    auto visible = canvas->document().draft().visibleMarks();
    auto revision = canvas->document().revision();
    auto sent = QCoro::waitFor(canvas->posts().post());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->rawValue, conversationID);
    EXPECT_FALSE(canvas->posts().postFailure());
    EXPECT_TRUE(canvas->document().draft().pending().empty());
    EXPECT_EQ(canvas->document().draft().committed, visible);
    EXPECT_EQ(canvas->document().revision(), revision + 1);
    EXPECT_EQ(canvas->opening().queued().size(), 1U);
    EXPECT_EQ(statistics->counters["notes_posted"], 2); // each hand-off counts, the failed one too
}

TEST_F(CanvasOpeningTest, NewNotesApplyTheirStart) {
    struct Case {
        NewNoteStart start;
        bool withPhotos;
        std::optional<CanvasStarts::PhotoSource> asking;
    };
    for (const auto& [start, withPhotos, asking] : std::vector<Case>{
             {NewNoteStart::Camera{}, true, CanvasStarts::PhotoSource::camera},
             {NewNoteStart::Gallery{}, true, CanvasStarts::PhotoSource::library},
             {NewNoteStart::Camera{}, false, std::nullopt},
         }) {
        if (!withPhotos) {
            photos = nullptr;
        }
        auto canvas = model(CanvasTarget::peer(EntityID<UserKind>("u1")), start);
        QCoro::waitFor(canvas->opening().open());
        EXPECT_TRUE(canvas->starts().choosingStart());
        EXPECT_EQ(canvas->starts().askingPhoto(), asking);
    }
    // A peer canvas has no fresh live note to follow.
    EXPECT_TRUE(hold->followed.empty());
}

TEST_F(CanvasOpeningTest, ASavedDraftIgnoresTheStartAndFollowsTheFreshNote) {
    auto saved = DrawingDraft(CanvasBackground::colour(0xFFDCE7FA), {}, {ink("s1")}, {}, std::nullopt,
                              std::nullopt, {}, {});
    ASSERT_TRUE(QCoro::waitFor(stored->save(saved, "draft:" + conversationID)));
    auto canvas = model(conversation(), NewNoteStart::Camera{});
    QCoro::waitFor(canvas->opening().open());
    EXPECT_FALSE(canvas->starts().choosingStart());
    EXPECT_EQ(canvas->document().draft().background, saved.background);
    EXPECT_EQ(hold->followed, std::vector{saved.background});

    // A post with a fresh live note hands it to the poster and ends the hold as posted.
    hold->held = "live-note";
    EXPECT_TRUE(QCoro::waitFor(canvas->posts().post()));
    EXPECT_EQ(poster->freshNotes, std::vector<std::optional<std::string>>{"live-note"});
    EXPECT_EQ(hold->ended, std::vector{true});
}

TEST_F(CanvasOpeningTest, PapersAndTheirStyles) {
    std::vector<PaperPreset> presets{{"lined", 1, "Lined", "ruled", 0.05F, 0.001F, int32_t(0xFF8090A0)},
                                     {"lined", 2, "Lined", "plain", 0.05F, 0.001F, int32_t(0xFF8090A0)},
                                     {"grid", 1, "Grid", "grid", 0.05F, 0.001F, int32_t(0xFF8090A0)}};
    auto canvas = model(conversation());
    QCoro::waitFor(canvas->opening().open());
    // The later preset of an id wins; a plain one, an unknown style and no style give plain paper.
    for (const auto& style : std::vector<std::optional<std::string>>{"lined", "unknown", std::nullopt}) {
        QCoro::waitFor(canvas->starts().choosePaper(0xFFFFF4C2, style, presets));
        EXPECT_EQ(canvas->document().draft().background, CanvasBackground::colour(0xFFFFF4C2));
    }
    QCoro::waitFor(canvas->starts().choosePaper(0xFFFFF4C2, "grid", presets));
    const auto* paper = canvas->document().draft().background.photo();
    ASSERT_TRUE(paper);
    EXPECT_TRUE(paper->isPaper);
    EXPECT_TRUE(canvas->opening().paperPhoto());
    EXPECT_FALSE(canvas->starts().importingPhoto());
    // A rendered paper alone is nothing to send.
    EXPECT_FALSE(canvas->posts().canPost());
    // Without a photo store a styled paper is plain paper.
    photos = nullptr;
    auto plain = model(conversation());
    QCoro::waitFor(plain->opening().open());
    QCoro::waitFor(plain->starts().choosePaper(0xFFDDF1E4, "grid", presets));
    EXPECT_EQ(plain->document().draft().background, CanvasBackground::colour(0xFFDDF1E4));
}

TEST_F(CanvasOpeningTest, APhotoIsKeptFramedAndFollowedByTheInk) {
    auto canvas = model(conversation(), NewNoteStart::Camera{});
    QCoro::waitFor(canvas->opening().open());
    photos->fails = true;
    QCoro::waitFor(canvas->starts().importPhoto(flatPhoto(0xFF000000), CanvasStarts::PhotoSource::camera));
    EXPECT_EQ(canvas->starts().photoError(), "camera_use_failed");
    EXPECT_EQ(canvas->starts().askingPhoto(), CanvasStarts::PhotoSource::camera);
    photos->fails = false;
    QCoro::waitFor(canvas->starts().importPhoto(flatPhoto(0xFF000000), CanvasStarts::PhotoSource::camera));
    EXPECT_FALSE(canvas->starts().photoError());
    EXPECT_FALSE(canvas->starts().askingPhoto());
    ASSERT_TRUE(canvas->starts().framing());
    // A cancelled camera photo goes and the camera opens again.
    canvas->starts().cancelFraming();
    EXPECT_EQ(photos->removed, std::vector<std::string>{"photo1"});
    EXPECT_EQ(canvas->starts().askingPhoto(), CanvasStarts::PhotoSource::camera);

    QCoro::waitFor(canvas->starts().importPhoto(flatPhoto(0xFF000000), CanvasStarts::PhotoSource::library));
    QCoro::waitFor(canvas->starts().finishFraming(PhotoCrop{}));
    const auto* photo = canvas->document().draft().background.photo();
    ASSERT_TRUE(photo);
    EXPECT_FALSE(photo->isPaper);
    auto photoID = photo->photoID;
    EXPECT_TRUE(canvas->opening().paperPhoto());
    EXPECT_EQ(canvas->tools().colorARGB(), 0xFFFFFFFFU); // white ink on a black photo
    EXPECT_TRUE(canvas->posts().photoNotYetPosted());
    EXPECT_TRUE(canvas->posts().canPost());
    EXPECT_EQ(statistics->counters["photo_starts"], 3);

    // Discarding the new note takes its photo with it.
    QCoro::waitFor(canvas->posts().discardAndLeave());
    EXPECT_EQ(photos->removed.back(), photoID);
}

TEST_F(CanvasOpeningTest, APhotoThatLandsAfterThePaperChangedIsDropped) {
    auto canvas = model(conversation());
    QCoro::waitFor(canvas->opening().open());
    auto file = QCoro::waitFor(photos->store(flatPhoto(0xFF000000)));
    auto starting = canvas->starts().startOnPhoto(*file);
    canvas->starts().startOnPlainPaper(0xFFFFFFFF);
    QCoro::waitFor(std::move(starting));
    EXPECT_EQ(canvas->document().draft().background, CanvasBackground::colour(0xFFFFFFFF));
    EXPECT_FALSE(canvas->opening().paperPhoto());
    EXPECT_EQ(canvas->tools().colorARGB(), 0xFF1B1B1FU);
}

// A crash between removing a photo and storing the draft without it would leave a draft that names
// a photo that is gone.
TEST_F(CanvasOpeningTest, APhotoGoesOnlyOnceNoStoredDraftNamesIt) {
    auto canvas = model(conversation());
    QCoro::waitFor(canvas->opening().open());
    auto committed = SQLiteConnection::open(std::filesystem::path(temporary.path().toStdString()) / "Store" /
                                                "Orvi.sqlite",
                                            SQLiteConnection::Access::readOnly);
    ASSERT_TRUE(committed);
    // The photo the stored draft names, as a restart would find it.
    const auto storedPhoto = [&]() -> std::optional<std::string> {
        auto payload = committed->query("SELECT payload FROM DrawingDraft WHERE draftKey = ?",
                                        canvas->setup().draftKey());
        if (!payload || !payload->next().value_or(false)) {
            return std::nullopt;
        }
        const auto draft = DraftEnvelope::decode(payload->row().blob(0).value_or(""));
        const auto* photo = draft ? draft->background.photo() : nullptr;
        return photo ? std::optional(photo->photoID) : std::nullopt;
    };
    std::map<std::string, std::optional<std::string>> storedWhenRemoved;
    photos->removing = [&](const std::string& photoID) { storedWhenRemoved[photoID] = storedPhoto(); };
    const auto startOn = [&](uint32_t argb) {
        QCoro::waitFor(canvas->starts().importPhoto(flatPhoto(argb), CanvasStarts::PhotoSource::library));
        QCoro::waitFor(canvas->starts().finishFraming(PhotoCrop{}));
        return canvas->document().draft().background.photo()->photoID;
    };
    const auto first = startOn(0xFF000000);
    const auto second = startOn(0xFFFFFFFF);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedWhenRemoved.contains(first); }, 5000));
    EXPECT_EQ(storedWhenRemoved[first], second);
    QCoro::waitFor(canvas->posts().discardAndLeave());
    ASSERT_TRUE(storedWhenRemoved.contains(second));
    EXPECT_EQ(storedWhenRemoved[second], std::nullopt);
}

} // namespace
