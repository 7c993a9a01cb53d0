#include "Orvi/Canvas/Surface/PlacementHandleView.h"
#include "Orvi/Canvas/Surface/WordsInput.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Canvas/Surface/SurfaceTesting.h"

#include <QClipboard>
#include <QMimeData>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace orvi::testing {
namespace {

Sticker picture(float x, float y, float width = 0.4f, std::string id = "held") {
    return *Sticker::make(std::move(id), "user", "device", "img", {x, y}, width, 0, 1, {}, {}, {});
}

class PlacementTest : public SurfaceTest {
  protected:
    void hold(Sticker sticker) {
        placing->held = std::move(sticker);
        view->syncTextInput();
    }
    QPointF onPaper(float x, float y) const {
        const CanvasGeometry::Box box = view->touches().viewedBox();
        return {box.left + x * box.width, box.top + y * box.height};
    }
    double paperWidth() const { return view->touches().viewedBox().width; }
};

TEST_F(PlacementTest, AFingerOnTheHeldObjectMovesItOnlyBeyondTenPoints) {
    hold(picture(0.5f, 0.5f));
    const QPointF c = onPaper(0.5f, 0.5f);
    press(1, c);
    move(1, c + QPointF(8, 0));
    release(1, c + QPointF(8, 0));
    EXPECT_TRUE(placing->moves.empty());
    EXPECT_EQ(placing->taps.size(), 1u) << "a tap";
    press(2, c);
    move(2, c + QPointF(6, 0));
    move(2, c + QPointF(12, 0));
    move(2, c + QPointF(15, 0));
    EXPECT_TRUE(view->snapping());
    release(2, c + QPointF(15, 0));
    ASSERT_EQ(placing->moves.size(), 2u);
    EXPECT_NEAR(placing->moves[0].first * paperWidth(), 12, 1e-3);
    EXPECT_NEAR(placing->moves[1].first * paperWidth(), 3, 1e-3);
    EXPECT_EQ(placing->commits, 1);
    EXPECT_EQ(placing->taps.size(), 1u) << "a drag is no tap";
    EXPECT_FALSE(view->snapping());
}

TEST_F(PlacementTest, TwoFingersTurnedBy190DegreesTurnTheObjectBackBy170) {
    hold(picture(0.5f, 0.5f));
    const QPointF c = onPaper(0.5f, 0.5f);
    press(1, c - QPointF(30, 0));
    touches({{1, QEventPoint::State::Stationary, c - QPointF(30, 0)},
             {2, QEventPoint::State::Pressed, c + QPointF(30, 0)}});
    touches({{1, QEventPoint::State::Updated, c - QPointF(31, 0)},
             {2, QEventPoint::State::Updated, c + QPointF(31, 0)}});
    const double a = 190 * std::numbers::pi / 180;
    const QPointF half(31 * std::cos(a), 31 * std::sin(a));
    touches({{1, QEventPoint::State::Updated, c - half}, {2, QEventPoint::State::Updated, c + half}});
    ASSERT_FALSE(placing->transforms.empty());
    EXPECT_NEAR(placing->transforms.back().second, -170, 0.01);
    EXPECT_NEAR(placing->transforms.back().first, 1, 1e-4);
    // Lifting one finger and going on with the other does not jump the object.
    const size_t moves = placing->moves.size();
    touches({{1, QEventPoint::State::Released, c - half}, {2, QEventPoint::State::Stationary, c + half}});
    move(2, c + half + QPointF(2, 0));
    EXPECT_EQ(placing->moves.size(), moves + 1);
    EXPECT_NEAR(placing->moves.back().first * paperWidth(), 2, 1e-3);
}

TEST_F(PlacementTest, ADoubleTapOnTheOpenTextBoxBringsTheKeyboardBack) {
    hold(picture(0.5f, 0.5f));
    const QPointF c = onPaper(0.5f, 0.5f);
    const auto tapAt = [&](QPointF at, ulong when) {
        time = when;
        press(9, at);
        release(9, at);
    };
    tapAt(c, 10000);
    tapAt(c + QPointF(30, 0), 10250);
    EXPECT_EQ(placing->reopened, 1);
    tapAt(c, 20000);
    tapAt(c, 20350);
    EXPECT_EQ(placing->reopened, 1);
}

TEST_F(PlacementTest, TouchesBesideTheHeldObjectStillZoomTheCanvas) {
    hold(picture(0.15f, 0.15f, 0.1f));
    touches({{1, QEventPoint::State::Pressed, {120, 250}}, {2, QEventPoint::State::Pressed, {180, 250}}});
    touches({{1, QEventPoint::State::Updated, {90, 250}}, {2, QEventPoint::State::Updated, {210, 250}}});
    EXPECT_GT(model->view().scale(), 1.9f);
    EXPECT_TRUE(placing->moves.empty());
    touches({{1, QEventPoint::State::Released, {90, 250}}, {2, QEventPoint::State::Released, {210, 250}}});
    EXPECT_TRUE(placing->taps.empty()) << "a pinch is no tap";
}

TEST_F(PlacementTest, TheHandlesStayInsideTheSurfaceAndReachTheModel) {
    hold(picture(0.97f, 0.03f));
    for (PlacementHandleView* handle : {view->turnHandle(), view->removeHandle()}) {
        ASSERT_TRUE(handle->isVisible());
        const QPoint centre = handle->geometry().center();
        EXPECT_GE(centre.x(), 17);
        EXPECT_LE(centre.x(), view->width() - 17);
        EXPECT_GE(centre.y(), 17);
        EXPECT_LE(centre.y(), view->height() - 17);
    }
    EXPECT_FALSE(view->stretchHandle()->isVisible()) << "a picture is not stretched";
    hold(picture(0.5f, 0.5f).transformed(1, 44.6f));
    PlacementHandleView* turn = view->turnHandle();
    EXPECT_EQ(accessibility::value(turn), "45°, 40%");
    // Dragging the turn handle outwards scales the object up.
    const QPoint grip(PlacementHandleView::side / 2, PlacementHandleView::side / 2);
    QTest::mousePress(turn, Qt::LeftButton, {}, grip);
    QTest::mouseMove(turn, grip - QPoint(10, 10));
    QTest::mouseRelease(turn, Qt::LeftButton, {}, grip - QPoint(10, 10));
    ASSERT_EQ(placing->transforms.size(), 1u);
    EXPECT_GT(placing->transforms[0].first, 1);
    EXPECT_EQ(placing->commits, 1);
    // The remove handle removes only when the press ends on it.
    PlacementHandleView* remove = view->removeHandle();
    QTest::mousePress(remove, Qt::LeftButton, {}, grip);
    QTest::mouseRelease(remove, Qt::LeftButton, {}, grip + QPoint(40, 0));
    EXPECT_EQ(placing->removals, 0);
    QTest::mouseClick(remove, Qt::LeftButton, {}, grip);
    EXPECT_EQ(placing->removals, 1);
    EXPECT_FALSE(remove->isVisible());
}

TEST_F(PlacementTest, OnlyTheRemoveHandleActsOnThePressActionOfAssistiveTechnologies) {
    hold(picture(0.5f, 0.5f));
    EXPECT_FALSE(view->turnHandle()->activate());
    EXPECT_EQ(placing->removals, 0);
    EXPECT_TRUE(view->removeHandle()->activate());
    EXPECT_EQ(placing->removals, 1);
}

TEST_F(PlacementTest, TheTurnHandleShowsTwoShortArcs) {
    hold(picture(0.5f, 0.5f));
    PlacementHandleView* turn = view->turnHandle();
    ASSERT_TRUE(turn->isVisible());
    QImage image(PlacementHandleView::side, PlacementHandleView::side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        turn->drawLook(painter);
    }
    const double radius = 0.26 * PlacementHandleView::side;
    const auto greenAt = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        const QColor colour = image.pixelColor(static_cast<int>(18 + radius * std::cos(a)),
                                               static_cast<int>(18 + radius * std::sin(a)));
        return colour.green() > 150;
    };
    // Angles grow clockwise on the screen: the arcs run from 200° to 320° and from 20° to 140°.
    EXPECT_TRUE(greenAt(260));
    EXPECT_TRUE(greenAt(80));
    EXPECT_FALSE(greenAt(180));
    EXPECT_FALSE(greenAt(0));
}

TEST_F(PlacementTest, APastedPictureWithoutTextReachesTheModelAsPNG) {
    WordsInput* words = view->wordsInput();
    QImage photo(8, 8, QImage::Format_ARGB32);
    photo.fill(Qt::red);
    auto* only = new QMimeData;
    only->setImageData(photo);
    QApplication::clipboard()->setMimeData(only);
    EXPECT_TRUE(words->pasteOffered());
    words->paste();
    QCoreApplication::processEvents();
    ASSERT_EQ(placing->pasted.size(), 1u);
    EXPECT_EQ(std::string(placing->pasted[0].begin() + 1, placing->pasted[0].begin() + 4), "PNG");
    EXPECT_TRUE(words->toPlainText().isEmpty());
    // With text beside the picture, the text is pasted.
    auto* both = new QMimeData;
    both->setImageData(photo);
    both->setText("caption");
    QApplication::clipboard()->setMimeData(both);
    words->paste();
    QCoreApplication::processEvents();
    EXPECT_EQ(placing->pasted.size(), 1u);
    EXPECT_EQ(words->toPlainText(), "caption");
    // Bytes that do not decode paste nothing.
    auto* broken = new QMimeData;
    broken->setData("image/png", "not a picture");
    QApplication::clipboard()->setMimeData(broken);
    words->paste();
    QCoreApplication::processEvents();
    EXPECT_EQ(placing->pasted.size(), 1u);
    EXPECT_EQ(words->toPlainText(), "caption");
}

// The keyboard's field is there while a text box is typed, and gone with what it held once the
// typing ends: no field of old words for assistive technologies to read, or for the keys to reach.
TEST_F(PlacementTest, TheWordsInputIsThereOnlyWhileABoxIsTyped) {
    WordsInput* words = view->wordsInput();
    EXPECT_TRUE(words->isHidden());
    QApplication::setActiveWindow(view.get());
    placing->writingNow = TextWriting{.stickerID = "box", .text = "Hello Bo"};
    view->syncTextInput();
    EXPECT_TRUE(words->isVisible());
    EXPECT_TRUE(words->hasFocus());
    EXPECT_EQ(words->toPlainText(), "Hello Bo");
    // The window going inactive ends the typing; back in it, the keys do not go into the field.
    QApplication::setActiveWindow(nullptr);
    EXPECT_FALSE(placing->writingNow);
    EXPECT_TRUE(words->isHidden());
    EXPECT_EQ(words->toPlainText(), "");
    EXPECT_FALSE(words->holding);
    QApplication::setActiveWindow(view.get());
    EXPECT_NE(QApplication::focusWidget(), words);
    QApplication::setActiveWindow(nullptr);
}

TEST_F(PlacementTest, TheSurfaceTellsItsStrokeCountAndItsTextsPicturesAndFills) {
    view->updateAccessibility();
    EXPECT_EQ(accessibility::value(view.get()), "0");
    EXPECT_EQ(view->accessibleName(), "");
    DrawingDraft draft = model->document().draft();
    for (const char* id : {"a", "b"}) {
        draft = draft.add(*Stroke::make(id, "user", "device", DrawingTool::pen, 0xFF000000u, 0.01f,
                                        {{0.1f, 0.1f}, {0.2f, 0.2f}}, 1, {}, {}));
    }
    draft = draft.add(*Sticker::make("words", "user", "device", "", {0.5f, 0.5f}, 0.3f, 0, 2,
                                     WrittenText("Hello", RevisionWire::TextFont::classic, 0xFF000000u, {}),
                                     {}, {}));
    draft = draft.add(picture(0.3f, 0.3f, 0.2f, "p1"));
    draft = draft.add(picture(0.6f, 0.6f, 0.2f, "p2"));
    draft =
        draft.add(*Sticker::make("ground", "user", "device", "img", {0.5f, 0.5f}, 1, 0, 0.75f, {}, {}, {}));
    model->document().replaceDraft(draft);
    view->updateAccessibility();
    EXPECT_EQ(accessibility::value(view.get()), "2");
    EXPECT_EQ(view->accessibleName(), "Hello, Picture, Picture, Fill");
    // A held picture not yet in the draft counts once.
    hold(picture(0.5f, 0.5f));
    EXPECT_EQ(view->accessibleName(), "Hello, Picture, Picture, Picture, Fill");
}

} // namespace
} // namespace orvi::testing
