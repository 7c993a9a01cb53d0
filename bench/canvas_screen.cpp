// The drawing screen's frames beside its full repaint at rest: a frame of the send swipe, in which
// the card follows the finger as a picture taken when the pull began and only what it uncovers and
// covers is painted again, and a repaint with the comments expanded over a blurred picture of the
// screen taken as they opened.
#include "Orvi/CanvasScreen/CanvasScreen.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QImage>
#include <QTemporaryDir>

#include "bench/RatioReport.h"
#include "bench/WidgetProcess.h"

namespace {

using namespace orvi;

struct Poster : NewNotePoster {
    QCoro::Task<std::optional<EntityID<ConversationKind>>> post(DrawingDraft, CanvasTarget,
                                                                std::optional<EntityID<NoteKind>>) override {
        co_return std::nullopt;
    }
    std::optional<NewNoteFailure> failedAttempt(const std::string&) const override { return std::nullopt; }
    void keepPost(QCoro::Task<> post) override { posts.start(std::move(post)); }

    TaskScope posts;
};

// A note without comments yet.
struct Comments : CommentStore {
    QCoro::Task<IdSet> capturedCommentIDs(EntityID<NoteKind>) override { co_return IdSet{}; }
    BoundedStream<Change> changes() override { return BoundedStream<Change>::make(1).first; }
    void notifyWatchers() override {}
    void scheduleSend() const override {}
    int64_t now() const override { return 0; }
    QCoro::Task<std::vector<NoteComment>> commentThread(EntityID<NoteKind>) override {
        co_return std::vector<NoteComment>{};
    }
    QCoro::Task<std::map<std::string, int64_t>> commentReadTimes() override {
        co_return std::map<std::string, int64_t>{};
    }
    QCoro::Task<void> markCommentsRead(EntityID<NoteKind>, int64_t) override { co_return; }
    QCoro::Task<CommentFiling> storeComment(NoteComment, bool, int64_t) override {
        co_return CommentFiling::failed;
    }
    QCoro::Task<void> requeueBlocked() override { co_return; }
    QCoro::Task<bool> storeLiveComment(NoteComment, int64_t) override { co_return false; }
    QCoro::Task<int64_t> queueLiveComments(EntityID<NoteKind>) override { co_return 0; }
    QCoro::Task<void> deleteLiveComments(EntityID<NoteKind>) override { co_return; }
    QCoro::Task<std::vector<NoteComment>> ownLiveComments(EntityID<NoteKind>, std::string) override {
        co_return std::vector<NoteComment>{};
    }
    QCoro::Task<void> fetchThread(EntityID<ConversationKind>, EntityID<NoteKind>) override { co_return; }
};

// A phone-sized screen of a new note with three lines drawn, painted into an image.
struct Screen {
    QTemporaryDir folder;
    std::unique_ptr<CanvasScreen> screen;
    QImage image{390, 844, QImage::Format_ARGB32_Premultiplied};

    Screen() {
        auto model = std::make_shared<CanvasModel>(
            CanvasAuthor{"u", "d"}, CanvasTarget::conversation(EntityID<ConversationKind>("c1")),
            NewNoteStart::Paper{0xFFFFF3D6, std::nullopt},
            CanvasModel::Services{.poster = std::make_shared<Poster>(),
                                  .comments = std::make_shared<Comments>()});
        CanvasScreenState::Inputs inputs;
        inputs.model = model;
        inputs.book = std::make_shared<ColourBook>(std::nullopt);
        inputs.drawingPacks = DrawingPacks::make(
            DrawingCatalog::builtIn(), std::nullopt,
            FileStore(folder.filePath("d").toStdString(), folder.filePath("c").toStdString()),
            [] { return std::string("en"); }, [] { return int64_t(0); });
        screen = std::make_unique<CanvasScreen>(std::move(inputs));
        screen->resize(390, 844);
        screen->setAttribute(Qt::WA_DontShowOnScreen);
        screen->show();
        QCoro::waitFor(model->opening().open());
        model->tools().selectTool(DrawingTool::pen);
        for (float y : {0.3F, 0.45F, 0.6F}) {
            model->handleInput(
                {CanvasInputEvent::begin({0.1F, y, std::nullopt, 0}),
                 CanvasInputEvent::extend({{0.5F, y + 0.05F, std::nullopt, 16}, {0.9F, y, std::nullopt, 32}}),
                 CanvasInputEvent::end()});
        }
        paint();
    }
    void paint() {
        QCoreApplication::processEvents();
        screen->render(&image, {}, {}, QWidget::DrawChildren);
    }
};

void screenAtRest(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Screen screen;
    for (auto _ : state) {
        screen.paint();
    }
}

// A frame of the swipe as the app paints it: the drag moves, and the event loop repaints what moved.
void swipeFrame(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Screen screen;
    double pull = 40;
    for (auto _ : state) {
        pull = pull > 90 ? 40 : pull + 5;
        screen.screen->state().sendDragChanged(-pull);
        QCoreApplication::processEvents();
    }
}

void commentsExpanded(benchmark::State& state) {
    bench::WidgetProcess::shared();
    Screen screen;
    screen.screen->state().model().comments().openComments();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        screen.paint();
    }
}

} // namespace

BENCHMARK(screenAtRest);
BENCHMARK(swipeFrame);
BENCHMARK(commentsExpanded);

ORVI_RATIOS_MAIN({"swipeFrame", "screenAtRest"}, {"commentsExpanded", "screenAtRest"})
