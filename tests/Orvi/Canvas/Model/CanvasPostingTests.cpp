#include "tests/Orvi/Canvas/Model/CanvasTesting.h"

#include "Orvi/Canvas/Model/DraftComposite.h"
#include "OrviCore/Codecs/PNGDecoder.h"

using namespace orvi;
using namespace orvi::testing;

namespace {

using Event = CanvasInputEvent;

// Posts what it is given, noting what the draft store had written by then.
struct RecordingPoster : KeepingPosts<NewNotePoster> {
    QCoro::Task<std::optional<EntityID<ConversationKind>>>
    post(DrawingDraft draft, CanvasTarget target, std::optional<EntityID<NoteKind>> freshNote) override {
        freshNotes.push_back(std::move(freshNote));
        posted.push_back(std::move(draft));
        targets.push_back(std::move(target));
        logAtPost = drafts->log;
        if (failure) {
            co_return std::nullopt;
        }
        co_return EntityID<ConversationKind>("c1");
    }
    std::optional<NewNoteFailure> failedAttempt(const std::string& key) const override {
        return key == "draft:c1" ? failure : std::nullopt;
    }

    std::shared_ptr<LoggingDrafts> drafts;
    std::vector<DrawingDraft> posted;
    std::vector<CanvasTarget> targets;
    std::vector<std::optional<std::string>> freshNotes;
    std::vector<std::string> logAtPost;
    std::optional<NewNoteFailure> failure;
};

class CanvasPostingTest : public CanvasStoreTest {
  protected:
    void SetUp() override {
        CanvasStoreTest::SetUp();
        poster->drafts = drafts;
        model = std::make_unique<CanvasModel>(
            CanvasAuthor{"user", "device"}, CanvasTarget::conversation(EntityID<ConversationKind>("c1")),
            NewNoteStart::Paper{0xFFDCE7FA}, CanvasModel::Services{.drafts = drafts, .poster = poster});
        model->setup().setUsage(std::make_shared<CanvasUsage>(
            statistics, [] { return std::chrono::system_clock::time_point(); },
            std::chrono::system_clock::time_point()));
        QCoro::waitFor(model->opening().open());
    }
    void draw(float y = 0.5F) { drawLine(*model, y); }

    std::shared_ptr<RecordingPoster> poster = std::make_shared<RecordingPoster>();
    std::shared_ptr<RecordedUsage> statistics = std::make_shared<RecordedUsage>();
    std::unique_ptr<CanvasModel> model;
};

TEST_F(CanvasPostingTest, APostWaitsForTheLastSaveAndEndsTheCanvas) {
    draw();
    auto posted = QCoro::waitFor(model->posts().post());
    EXPECT_EQ(posted, EntityID<ConversationKind>("c1"));
    ASSERT_EQ(poster->posted.size(), 1U);
    EXPECT_EQ(poster->posted[0], model->document().draft());
    EXPECT_EQ(poster->logAtPost.back(), "end " + std::to_string(drafts->saves));
    EXPECT_EQ(savedDraft("draft:c1"), model->document().draft());
    EXPECT_TRUE(model->document().left());
    EXPECT_FALSE(model->posts().posting());
    EXPECT_EQ(statistics->counters["notes_posted"], 1);
    EXPECT_EQ(statistics->counters["notes_created"], 1);
    auto saves = drafts->saves;
    draw(0.7F);
    settle(*model);
    EXPECT_EQ(drafts->saves, saves); // no saves once posted
}

TEST_F(CanvasPostingTest, AFailedPostKeepsTheDraftAndSavingGoesOn) {
    draw();
    poster->failure = NewNoteFailure::create;
    EXPECT_FALSE(QCoro::waitFor(model->posts().post()));
    EXPECT_EQ(model->posts().postFailure(), NewNoteFailure::create);
    EXPECT_FALSE(model->document().left());
    EXPECT_FALSE(model->posts().posting());
    EXPECT_EQ(model->document().draft().pending().size(), 1U);
    auto saves = drafts->saves;
    draw(0.7F);
    settle(*model);
    EXPECT_EQ(drafts->saves, saves + 1);
    poster->failure.reset();
    EXPECT_TRUE(QCoro::waitFor(model->posts().post()));
    EXPECT_FALSE(model->posts().postFailure());
}

TEST_F(CanvasPostingTest, NothingToSendPostsNothing) {
    EXPECT_FALSE(QCoro::waitFor(model->posts().post()));
    EXPECT_TRUE(poster->posted.empty());
    EXPECT_FALSE(model->document().left());
    EXPECT_TRUE(statistics->counters.empty());
}

TEST_F(CanvasPostingTest, APostTakesTheFillStartedBeforeIt) {
    model->tools().selectTool(DrawingTool::fill);
    model->handleInput({Event::begin({0.5F, 0.5F, std::nullopt, 0})});
    ASSERT_TRUE(model->fills().filling());
    draw(0.9F); // something to send before the fill lands
    EXPECT_TRUE(QCoro::waitFor(model->posts().post()));
    ASSERT_EQ(poster->posted.size(), 1U);
    EXPECT_EQ(poster->posted[0].pending().size(), 2U);
}

TEST_F(CanvasPostingTest, LeavingKeepsTheDraftWithItsComposite) {
    draw();
    QCoro::waitFor(model->posts().leaveKeepingDraft());
    EXPECT_TRUE(model->document().left());
    EXPECT_EQ(savedDraft("draft:c1"), model->document().draft());
    auto url = drafts->compositeURL("draft:c1");
    ASSERT_TRUE(url);
    auto bytes = files->read(url->filename().string(), FileStore::Area::previews);
    ASSERT_TRUE(bytes);
    auto header =
        PNGDecoder::header(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 600);
    EXPECT_EQ(header->height, 800);
}

TEST_F(CanvasPostingTest, DiscardingThrowsThePendingMarksAndTheStoredDraftAway) {
    draw();
    QCoro::waitFor(model->posts().leaveKeepingDraft());
    auto revision = model->document().revision();
    QCoro::waitFor(model->posts().discardAndLeave());
    EXPECT_TRUE(model->document().draft().pending().empty());
    EXPECT_TRUE(model->document().draft().background.isBlank());
    EXPECT_EQ(model->document().revision(), revision + 1);
    EXPECT_FALSE(savedDraft("draft:c1"));
    EXPECT_FALSE(drafts->compositeURL("draft:c1"));
    EXPECT_EQ(statistics->counters["notes_abandoned"], 1);
}

TEST_F(CanvasPostingTest, TheConversationIsGoneOnceTheListClosesItOrDropsItAfterHoldingIt) {
    const Conversation open{.conversationId = EntityID<ConversationKind>("c1")};
    const Conversation closed{.conversationId = EntityID<ConversationKind>("c1"), .inaccessible = true};
    const Conversation other{.conversationId = EntityID<ConversationKind>("c2")};
    struct Case {
        const char* name;
        std::vector<std::vector<Conversation>> lists;
        bool gone;
    };
    const std::vector<Case> cases{
        {"dropped after being listed", {{open, other}, {other}}, true},
        {"marked inaccessible", {{open}, {closed}}, true},
        {"closed in the first list", {{closed}}, true},
        {"not listed yet", {{}, {other}}, false},
        {"still listed as others go", {{open, other}, {open}}, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ToldConversationLists lists;
        CanvasModel canvas(
            CanvasAuthor{"user", "device"}, CanvasTarget::conversation(EntityID<ConversationKind>("c1")),
            std::nullopt,
            CanvasModel::Services{.drafts = drafts, .poster = poster, .conversationLists = lists.watch()});
        QCoro::waitFor(canvas.opening().open());
        canvas.posts().watchConversation();
        for (const auto& list : each.lists) {
            lists.tell(list);
        }
        lists.finish();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !canvas.posts().working(); }, 5000));
        EXPECT_EQ(canvas.posts().conversationGone(), each.gone);
        drawLine(canvas);
        EXPECT_EQ(canvas.posts().canPost(), !each.gone);
    }
}

TEST(DraftComposite, SizedByThePaperWithItsColourInsideRoundedCorners) {
    struct Case {
        CanvasBackground background;
        int height;
        uint32_t centre;
    };
    auto square = *CanvasPhoto::make("p", 1000, 1000, false);
    for (const auto& [background, height, centre] : std::vector<Case>{
             {CanvasBackground::colour(0xFFDCE7FA), 800, 0xFFDCE7FA},
             {CanvasBackground::blank(), 800, 0xFFFFFFFF},
             {CanvasBackground::photo(square), 600, 0xFFFFFFFF}, // the photo is not loaded: white
         }) {
        auto png = renderDraftComposite(background, {}, {}, nullptr);
        ASSERT_TRUE(png);
        auto image = PNGDecoder::decode(*png, 600, height);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 600);
        EXPECT_EQ(image->height(), height);
        EXPECT_EQ(image->pixel(300, height / 2), centre);
        EXPECT_EQ(image->pixel(0, 0), 0xFF000000U);
    }
}

} // namespace
