#include "tests/Orvi/CanvasScreen/ScreenTesting.h"

#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "Orvi/Canvas/Surface/PlacementHandleView.h"
#include "Orvi/CanvasScreen/CanvasScreen.h"
#include "Orvi/CanvasScreen/ParticipantBubbles.h"
#include "Orvi/DesignSystem/FocusRing.h"
#include "Orvi/Tools/PickFromDrawingBanner.h"
#include "Orvi/Tools/ToolFan.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/NavigationStack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTextEdit>

using namespace orvi;
using namespace orvi::testing;

namespace {

class CanvasScreenTest : public ScreenTest {
  protected:
    // The screen in a phone-sized window, opened and drawn on once.
    CanvasScreen* showScreen(CanvasModel::Services services = {}) {
        makeScreen(std::move(services));
        auto inputs = state->inputs();
        state.reset();
        screen = new CanvasScreen(std::move(inputs), nullptr, frames);
        window = std::make_unique<QWidget>();
        screen->setParent(window.get());
        window->resize(390, 844);
        screen->resize(390, 844);
        window->show();
        waitUntil([&] {
            return screen->state().model().document().loaded() &&
                   !screen->state().model().starts().choosingStart();
        });
        return screen;
    }
    template <class T = QWidget> T* find(const QString& identifier) {
        return window->findChild<T*>(identifier);
    }
    // Tab from nothing focused, once round the window with a ring at each stop: the stops, in order.
    QStringList tabRound() {
        focusRing::install();
        QApplication::setActiveWindow(window.get());
        if (QWidget* focus = QApplication::focusWidget()) {
            focus->clearFocus();
        }
        QStringList stops;
        for (int press = 0; press < 40; ++press) {
            QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
            QTest::keyClick(at, Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (!focus) {
                ADD_FAILURE() << "Tab left the focus nowhere after " << stops.join(", ").toStdString();
                break;
            }
            if (!stops.isEmpty() && focus->objectName() == stops.front()) {
                break;
            }
            stops << focus->objectName();
            EXPECT_TRUE(focusRing::shown() && focusRing::shown()->parentWidget() == focus)
                << "a ring shows where the focus is";
        }
        return stops;
    }
    // Tab to Send, then Return.
    void sendByKeyboard(QAbstractButton* send) {
        while (QApplication::focusWidget() != send) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(send, Qt::Key_Return);
    }
    // Runs the screen's movements to their end.
    void settle() {
        for (int frame = 0; frame < 60; ++frame) {
            frames.advance(1.0 / 30);
        }
    }
    void TearDown() override {
        window.reset();
        ScreenTest::TearDown();
    }

    std::unique_ptr<QWidget> window;
    CanvasScreen* screen = nullptr;
};

TEST_F(CanvasScreenTest, BackWithWorkShowsTheLeaveCardAndSaveClosesOnce) {
    showScreen();
    EXPECT_EQ(screen->objectName(), "screen.canvas");
    drawLine(screen->state().model());
    auto* back = find<QAbstractButton>("canvas.back");
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    auto* save = find<QAbstractButton>("canvas.leave.save");
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    waitUntil([&] { return closes > 0; });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(savedDraft("draft:c1"), screen->state().model().document().draft());
}

TEST_F(CanvasScreenTest, StatusRowsShowOverThePaperAndAStrokeMayStartOnOneWithoutButtons) {
    showScreen();
    CanvasModel& model = screen->state().model();
    model.tools().selectTool(DrawingTool::pen);
    model.live().setPostedBy("Mia");
    model.images().pictureUnreadable();
    // Every row and its button can be seen: each lies inside the window, none clipped away.
    const auto seen = [&](QWidget* widget) {
        const QRect onWindow(widget->mapTo(window.get(), QPoint()), widget->size());
        return widget->isVisible() && !widget->visibleRegion().isEmpty() && window->rect().contains(onWindow);
    };
    auto* posted = find("canvas.posted-by");
    ASSERT_TRUE(posted);
    waitUntil([&] { return seen(posted); });
    // The one row with a button is the failed picture's.
    const auto buttons = find("canvas.status")->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 1);
    QWidget* failed = buttons[0]->parentWidget();
    waitUntil([&] { return seen(failed) && seen(buttons[0]) && seen(posted); });

    // A real press, drag and release through the window, starting on the row without buttons.
    QWindow* handle = window->windowHandle();
    const QPoint start = posted->mapTo(window.get(), posted->rect().center());
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(handle, start + QPoint(step * 8, step * 20));
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(64, 160));
    waitUntil([&] { return !model.document().draft().pending().empty(); });
    EXPECT_EQ(model.document().draft().pending().size(), 1u);

    // A press on the row with buttons draws nothing; its button still works.
    QTest::mousePress(handle, Qt::LeftButton, {},
                      failed->mapTo(window.get(), QPoint(4, failed->height() / 2)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, failed->mapTo(window.get(), QPoint(40, 120)));
    EXPECT_EQ(model.document().draft().pending().size(), 1u);
    QTest::mouseClick(handle, Qt::LeftButton, {},
                      buttons[0]->mapTo(window.get(), buttons[0]->rect().center()));
    waitUntil([&] { return !model.images().imageFailed(); });
}

TEST_F(CanvasScreenTest, TheCentreButtonOpensTheFanAndASwipeFromItSends) {
    showScreen();
    auto* tools = find<QAbstractButton>("canvas.tools");
    ASSERT_TRUE(tools);
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->rect().center());
    EXPECT_TRUE(screen->state().fanOpen());
    EXPECT_TRUE(find("canvas.fan"));
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->rect().center());
    settle();
    EXPECT_FALSE(find("canvas.fan"));

    drawLine(screen->state().model());
    const QPoint centre = tools->rect().center();
    QTest::mousePress(tools, Qt::LeftButton, {}, centre);
    for (int step = 1; step <= 12; ++step) {
        QMouseEvent move(QEvent::MouseMove, QPointF(centre.x(), centre.y() - step * 10),
                         tools->mapToGlobal(QPointF(centre.x(), centre.y() - step * 10)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tools, &move);
    }
    EXPECT_TRUE(screen->state().swipe().sendArmed);
    // The button rises with the finger, at most six tenths of the row.
    EXPECT_LT(screen->state().swipe().lift, -40);
    EXPECT_GE(screen->state().swipe().lift, -SendSwipe::maxLift);
    QTest::mouseRelease(tools, Qt::LeftButton, {}, QPoint(centre.x(), centre.y() - 120));
    EXPECT_TRUE(screen->state().throwing());
    EXPECT_FALSE(screen->state().fanOpen()); // the release's tap did not open the fan
    EXPECT_EQ(haptics.played, std::vector{Haptics::Kind::selection});
}

TEST_F(CanvasScreenTest, TheFanRevealsAndGoesAndTheButtonAndCardSpringBack) {
    showScreen();
    auto* tools = find<QAbstractButton>("canvas.tools");
    ASSERT_TRUE(tools);
    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->rect().center());
    auto* fan = find("canvas.fan");
    ASSERT_TRUE(fan);
    frames.advance(1.0 / 30);
    frames.advance(0.11);
    // Half way through its ease the fan is uncovered from its bottom edge up.
    const QRect uncovered = fan->mask().boundingRect();
    EXPECT_EQ(uncovered.bottom(), fan->height() - 1);
    EXPECT_GT(uncovered.height(), fan->height() / 4);
    EXPECT_LT(uncovered.height(), fan->height() * 3 / 4);
    settle();
    EXPECT_TRUE(fan->mask().isEmpty());
    EXPECT_EQ(fan->graphicsEffect(), nullptr) << "a fan at rest paints straight";

    QTest::mouseClick(tools, Qt::LeftButton, {}, tools->rect().center());
    ASSERT_EQ(find("canvas.fan"), fan) << "it goes along the same ease";
    EXPECT_TRUE(fan->testAttribute(Qt::WA_TransparentForMouseEvents));
    settle();
    EXPECT_FALSE(find("canvas.fan"));

    drawLine(screen->state().model());
    QWidget* card = screen->canvas()->parentWidget();
    const int rest = tools->y();
    screen->state().sendDragChanged(-60);
    const int lifted = tools->y();
    EXPECT_LT(lifted, rest) << "the pull moves the button at once";
    EXPECT_FALSE(card->isVisible()) << "its picture follows the finger";
    screen->state().sendDragEnded(-60, 0);
    EXPECT_EQ(tools->y(), lifted);
    frames.advance(1.0 / 30);
    frames.advance(0.05);
    EXPECT_GT(tools->y(), lifted);
    EXPECT_FALSE(card->isVisible());
    settle();
    EXPECT_EQ(tools->y(), rest);
    EXPECT_TRUE(card->isVisible());
}

TEST_F(CanvasScreenTest, TabReachesSendPastTheToolsWithARingAndReturnSends) {
    showScreen();
    drawLine(screen->state().model());
    auto* send = find<QAbstractButton>("canvas.post");
    ASSERT_TRUE(send);
    waitUntil([&] { return send->isEnabled(); });
    // Once round the screen: every stop once, Back first (top left) and Send after it on the same row.
    const QStringList stops = tabRound();
    EXPECT_EQ(stops.value(0), "canvas.back");
    EXPECT_TRUE(stops.contains("canvas.post")) << stops.join(", ").toStdString();
    EXPECT_TRUE(stops.contains("canvas.tools"));
    EXPECT_FALSE(stops.contains("canvas.words")) << "the hidden text field is no stop";
    EXPECT_EQ(find<QTextEdit>("canvas.words")->toPlainText(), "");
    sendByKeyboard(send);
    EXPECT_TRUE(screen->state().throwing()) << "Return sent the note as a click does";
    QApplication::setActiveWindow(nullptr);
}

// A text box written and set down by a tap beside it, then a photo held with its handles: Tab
// goes round past the photo, no field of the box's words is left, and Return sends both.
TEST_F(CanvasScreenTest, TabLeavesAHeldPhotoAndNoFieldOfAClosedTextBoxStays) {
    showScreen({.pictureStore = std::make_shared<StoredCanvasPictures>(*files)});
    CanvasModel& model = screen->state().model();
    DrawingCanvasUIView* canvas = screen->canvas();
    QApplication::setActiveWindow(window.get());
    model.text().chooseWriteTool();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(100, 200));
    auto* words = find<QTextEdit>("canvas.words");
    ASSERT_TRUE(words->hasFocus());
    QTest::keyClicks(words, "Hello Bo");
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(250, 60));
    ASSERT_FALSE(model.text().writing()) << "the tap beside set the box down";
    model.images().chooseImageTool(false);
    const QByteArray photo = pngBytes(16);
    QCoro::waitFor(model.images().importPicture({photo.begin(), photo.end()}));
    ASSERT_TRUE(model.hand().activeSticker());
    ASSERT_TRUE(canvas->removeHandle()->isVisible());
    auto* send = find<QAbstractButton>("canvas.post");
    waitUntil([&] { return send->isEnabled(); });
    const QStringList stops = tabRound();
    EXPECT_TRUE(stops.contains("canvas.post")) << stops.join(", ").toStdString();
    EXPECT_FALSE(stops.contains("canvas.words"));
    EXPECT_FALSE(words->isVisible()) << "no field of the box's words for assistive technologies";
    EXPECT_EQ(words->toPlainText(), "");
    sendByKeyboard(send);
    EXPECT_TRUE(screen->state().throwing());
    QApplication::setActiveWindow(nullptr);
}

TEST_F(CanvasScreenTest, TheKeysUndoRedoAndLeaveAsTheButtonsDo) {
    showScreen();
    const CanvasModel& model = screen->state().model();
    drawLine(screen->state().model());
    waitUntil([&] { return find("canvas.undo")->isEnabled(); });
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(model.document().draft().canUndo());
    waitUntil([&] { return find("canvas.redo")->isEnabled(); });
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(model.document().draft().canUndo());
    EXPECT_FALSE(model.document().draft().canRedo());

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(screen->state().leaving()) << "with work, Escape asks as Back does";
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(screen->state().leaving()) << "and a second one stays";
    EXPECT_EQ(closes, 0);
}

TEST_F(CanvasScreenTest, AnEmptiedRoomHidesTheBubblesWithoutRunningTheEventLoop) {
    showScreen();
    CanvasModel& model = screen->state().model();
    model.live().peersChanged({{"u2", "d2"}});
    // Shown, the bubbles show the newcomer's name for a while: work of their own.
    const auto* bubbles = window->findChild<ParticipantBubbles*>();
    waitUntil([&] { return bubbles && bubbles->isVisible() && bubbles->expanded("u2"); });
    // Waiting there for that work to end would run the loop inside the room's change, which may
    // bring anything, as a push brought A's post as the room emptied after it.
    QMetaObject::invokeMethod(
        screen, [&model] { model.live().setPostedBy("Mia"); }, Qt::QueuedConnection);
    model.live().peersChanged({});
    EXPECT_FALSE(model.live().postedBy()) << "the event loop ran inside the change";
    ASSERT_EQ(window->findChild<ParticipantBubbles*>(), bubbles);
    EXPECT_TRUE(bubbles->isHidden());
    model.live().peersChanged({{"u3", "d3"}});
    EXPECT_TRUE(bubbles->isVisible());
    EXPECT_TRUE(bubbles->expanded("u3"));
    EXPECT_EQ(bubbles->people(), std::vector<std::string>{"u3"});
    QCoreApplication::processEvents();
    EXPECT_EQ(model.live().postedBy(), "Mia") << "the change waited for the loop";
}

TEST_F(CanvasScreenTest, TheStacksBackGoesThroughTheScreen) {
    makeScreen();
    auto inputs = state->inputs();
    state.reset();
    auto* root = new QWidget;
    NavigationStack stack(root);
    int popped = 0;
    QObject::connect(&stack, &NavigationStack::backRequested, [&popped] { ++popped; });
    stack.rebuild(0, 1, [&](std::size_t) { return screen = new CanvasScreen(std::move(inputs)); });
    stack.resize(390, 844);
    stack.show();
    waitUntil([&] {
        return screen->state().model().document().loaded() &&
               !screen->state().model().starts().choosingStart();
    });
    drawLine(screen->state().model());
    stack.requestBack();
    EXPECT_EQ(popped, 0);
    EXPECT_TRUE(screen->state().leaving());
}

} // namespace

namespace {

// The surface follows the model through the screen: a line drawn by the model alone is told.
TEST_F(CanvasScreenTest, EachChangeOfTheModelBringsTheSurfaceInLine) {
    showScreen();
    DrawingCanvasUIView* surface = screen->canvas();
    EXPECT_EQ(accessibility::value(surface), "0");
    drawLine(screen->state().model());
    EXPECT_EQ(accessibility::value(surface), "1");
    EXPECT_EQ(surface->lastInvalidated(), surface->rect());
}

TEST_F(CanvasScreenTest, TheColourSheetOpensForATargetAndHandsOverToTheBanner) {
    showScreen();
    CanvasScreenState& state = screen->state();
    state.openColourSheet(ColourTarget::ink);
    ASSERT_TRUE(find("picker"));
    state.previewColour(0xFF0000FF);
    state.pickFromDrawing();
    waitUntil([&] { return !find("picker"); }); // the sheet slides away
    EXPECT_TRUE(window->findChild<PickFromDrawingBanner*>());
    EXPECT_TRUE(screen->canvas()->sampling());
    state.applySample(0xFF00FF00);
    EXPECT_FALSE(window->findChild<PickFromDrawingBanner*>());
    EXPECT_EQ(state.model().tools().colorARGB(), 0xFF00FF00U);
    EXPECT_TRUE(state.book().recent().empty());
}

} // namespace
