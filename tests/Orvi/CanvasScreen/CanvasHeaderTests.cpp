#include "tests/Orvi/CanvasScreen/ScreenTesting.h"

#include "Orvi/Tools/CanvasHeader.h"
#include "Orvi/Tools/UndoHoldToClearButton.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QAbstractButton>

using namespace orvi;
using namespace orvi::testing;

namespace {

class HeaderTest : public ScreenTest {};

TEST_F(HeaderTest, TheSendButtonShowsOnlyForATargetWithItsSender) {
    auto notes = std::make_shared<NoteService>();
    struct Case {
        const char* name;
        CanvasTarget target;
        CanvasModel::Services services;
        bool sends;
    };
    for (const Case& each : {
             Case{"conversation with a poster",
                  CanvasTarget::conversation(EntityID<ConversationKind>("c1")),
                  {.poster = poster},
                  true},
             Case{"peer with a poster",
                  CanvasTarget::peer(EntityID<UserKind>("u2")),
                  {.poster = poster},
                  true},
             Case{"conversation without a poster",
                  CanvasTarget::conversation(EntityID<ConversationKind>("c1")),
                  {.contributions = notes},
                  false},
             Case{"note with contributions",
                  CanvasTarget::note(EntityID<NoteKind>("n1")),
                  {.contributions = notes},
                  true},
             Case{"note without contributions",
                  CanvasTarget::note(EntityID<NoteKind>("n1")),
                  {.poster = poster},
                  false},
             Case{"scratch", CanvasTarget::scratch(), {.poster = poster, .contributions = notes}, false},
         }) {
        SCOPED_TRACE(each.name);
        auto model = makeModel(each.target, each.services);
        auto* shown = new CanvasHeader(
            *model, [] {}, [] {}, nullptr, clock);
        Window window(shown);
        CanvasHeader& header = *shown;
        EXPECT_EQ(header.findChild<QAbstractButton*>("canvas.post") != nullptr, each.sends);
        // The undo pair stays centred whatever stands at the sides.
        auto* undo = header.findChild<UndoHoldToClearButton*>("canvas.undo");
        auto* redo = header.findChild<QWidget*>("canvas.redo");
        ASSERT_TRUE(undo && redo);
        const int pairMiddle = (undo->geometry().left() + redo->geometry().right() + 1) / 2;
        EXPECT_NEAR(pairMiddle, header.width() / 2, 1);
    }
}

TEST_F(HeaderTest, UndoRedoAndSendFollowTheModel) {
    makeScreen();
    open();
    int posts = 0;
    auto* shown = new CanvasHeader(
        model(), [] {}, [&posts] { ++posts; }, nullptr, clock);
    Window window(shown);
    CanvasHeader& header = *shown;
    auto* send = header.findChild<QAbstractButton*>("canvas.post");
    auto* redo = header.findChild<QAbstractButton*>("canvas.redo");
    auto* undo = header.findChild<UndoHoldToClearButton*>("canvas.undo");
    ASSERT_TRUE(send && redo && undo);
    EXPECT_FALSE(send->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(send->accessibleName(), localized("canvas_post"));
    draw();
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(undo->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    EXPECT_EQ(posts, 1);
    QTest::mousePress(undo, Qt::LeftButton, {}, undo->rect().center());
    QTest::mouseRelease(undo, Qt::LeftButton, {}, undo->rect().center());
    EXPECT_TRUE(model().document().draft().visibleMarks().empty());
    EXPECT_TRUE(redo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton, {}, redo->rect().center());
    EXPECT_EQ(model().document().draft().visibleMarks().size(), 1U);
}

TEST_F(HeaderTest, TheHeldUndoClearsTheDrawing) {
    makeScreen();
    open();
    draw();
    draw(0.7F);
    auto* shown = new CanvasHeader(
        model(), [] {}, [] {}, nullptr, clock);
    Window window(shown);
    CanvasHeader& header = *shown;
    auto* undo = header.findChild<UndoHoldToClearButton*>("canvas.undo");
    QTest::mousePress(undo, Qt::LeftButton, {}, undo->rect().center());
    clock->advance(std::chrono::milliseconds(1300));
    EXPECT_TRUE(model().document().draft().visibleMarks().empty());
    QTest::mouseRelease(undo, Qt::LeftButton, {}, undo->rect().center());
    EXPECT_TRUE(model().document().draft().visibleMarks().empty());
    EXPECT_EQ(haptics.played, (std::vector{Haptics::Kind::selection, Haptics::Kind::success}));
}

TEST(EditorBand, TheBandsButtonsTakeItsPrefixAndUndoKeepsItsOwn) {
    EditorBand band(
        "sticker-cut", [] {}, false, [] {}, [] {}, true, [] {});
    EXPECT_TRUE(band.findChild<QWidget*>("sticker-cut.back"));
    EXPECT_TRUE(band.findChild<QWidget*>("sticker-cut.redo"));
    EXPECT_TRUE(band.findChild<QWidget*>("canvas.undo"));
}

} // namespace
