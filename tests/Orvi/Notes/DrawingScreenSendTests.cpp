#include "NotesTesting.h"

#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/Canvas/Stores/StoredCanvasDrafts.h"
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "Orvi/CanvasScreen/CanvasScreen.h"
#include "Orvi/Concurrency/CancellableSleep.h"
#include "Orvi/Notes/NewNotePosting.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Store/SettingsFile.h"
#include "OrviCore/Drawing/DrawingCatalog.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTest>

using namespace orvi;
using namespace orvi::testing;

namespace {

// A clock that stands still, so that the send waits for the server however long a loaded machine
// takes; its polls are short real waits.
class StillClock : public ScreenClock {
  public:
    Instant now() const override { return {}; }
    QCoro::Task<> sleep(std::chrono::milliseconds, CancellationToken token) override {
        return cancellableSleep(std::chrono::milliseconds(5), std::move(token));
    }
};

// The drawing screen over the real drafts, poster and outbox, posting to the development server.
class DrawingScreenSendTest : public NotesTest {
  protected:
    DrawingScreenSendTest()
        : outbox(*storage, *notes, *publisher), drafts(std::make_shared<StoredCanvasDrafts>(*storage, files)),
          pictures(std::make_shared<StoredCanvasPictures>(files)),
          poster(std::make_shared<NewNotePosting>(
              *notes, outbox, *publisher, *drafts, pictures.get(),
              Preferences(std::make_shared<SettingsFile>(root() / "defaults.json")), nullptr)) {}

    CanvasScreen* show(CanvasTarget target) {
        CanvasScreenState::Inputs inputs;
        inputs.model = std::make_shared<CanvasModel>(
            CanvasAuthor{alice.userId, alice.deviceId}, std::move(target), std::nullopt,
            CanvasModel::Services{.drafts = drafts, .poster = poster, .pictureStore = pictures});
        inputs.book = std::make_shared<ColourBook>(std::nullopt);
        inputs.drawingPacks = DrawingPacks::make(
            DrawingCatalog::builtIn(), std::nullopt, files, [] { return std::string("en"); },
            [] { return int64_t(0); });
        inputs.requestedStart = NewNoteStart::Paper{0xFFFFFFFF, std::nullopt};
        inputs.close = [this] { ++closes; };
        inputs.posted = [this](EntityID<ConversationKind> conversation) {
            posted.push_back(conversation.rawValue);
        };
        inputs.clock = std::make_shared<StillClock>();
        auto* screen = new CanvasScreen(std::move(inputs), &window);
        window.resize(390, 844);
        screen->resize(390, 844);
        window.show();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return screen->state().model().document().loaded() &&
                       !screen->state().model().starts().choosingStart();
            },
            5000));
        return screen;
    }
    static void drag(QWidget* widget, QPoint from, QPoint to, int steps) {
        QTest::mousePress(widget, Qt::LeftButton, {}, from);
        for (int step = 1; step <= steps; ++step) {
            const QPointF at = from + QPointF(to - from) * step / steps;
            QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &move);
        }
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    }

    Outbox outbox;
    std::shared_ptr<StoredCanvasDrafts> drafts;
    std::shared_ptr<StoredCanvasPictures> pictures;
    std::shared_ptr<NewNotePosting> poster;
    QWidget window;
    int closes = 0;
    std::vector<std::string> posted;
};

TEST_F(DrawingScreenSendTest, ALineDrawnOnTheScreenAndSwipedUpIsFoundOnTheServer) {
    CanvasScreen* screen = show(CanvasTarget::conversation(EntityID<ConversationKind>(conversationId)));
    CanvasModel& model = screen->state().model();
    drag(screen->canvas(), QPoint(60, 200), QPoint(300, 260), 12);
    ASSERT_EQ(model.document().draft().visibleMarks().size(), 1u);
    const std::string drawn = model.document().draft().visibleMarks().front().id();

    auto* tools = window.findChild<QAbstractButton*>("canvas.tools");
    ASSERT_TRUE(tools);
    const QPoint centre = tools->rect().center();
    drag(tools, centre, centre - QPoint(0, 120), 12);
    ASSERT_TRUE(screen->state().throwing());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !posted.empty(); }, 20000));
    EXPECT_EQ(posted, std::vector{conversationId.rawValue});
    EXPECT_EQ(closes, 1);
    const auto onServer =
        server.sendAs(alice, "GET", "api/v1/conversations/" + conversationId.rawValue + "/notes")
            .as<api::NoteListDTO>()
            .notes;
    ASSERT_EQ(onServer.size(), 1u);
    // Whatever of the revision is still queued goes now.
    ASSERT_NE(await(outbox.drain()), SendOutcome::retry);
    const auto content = await(notes->content(EntityID<NoteKind>(onServer[0].noteId), std::nullopt));
    ASSERT_TRUE(content);
    ASSERT_EQ(content->drawing.marks.size(), 1u);
    EXPECT_EQ(content->drawing.marks[0].id(), drawn);
}

} // namespace
