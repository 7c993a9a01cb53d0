#include "tests/Orvi/Canvas/Model/CanvasTesting.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include "OrviCore/Render/TextLayout.h"

using namespace orvi;
using namespace orvi::testing;
using orvi::fixtures::at;

namespace {

using Event = CanvasInputEvent;

// A scratch canvas needs nothing read first, so it is ready at once.
std::unique_ptr<CanvasModel> scratchModel(std::shared_ptr<RecordedUsage> statistics = nullptr) {
    auto model = std::make_unique<CanvasModel>(CanvasAuthor{"user", "device"}, CanvasTarget::scratch(),
                                               std::nullopt, CanvasModel::Services{});
    if (statistics) {
        model->setup().setUsage(std::make_shared<CanvasUsage>(
            statistics, [] { return std::chrono::system_clock::time_point(); },
            std::chrono::system_clock::time_point()));
    }
    return model;
}

// Drags a rectangle out with the shape tool and lifts the finger: the shape is held and in the draft.
void drawShape(CanvasModel& model, NormalizedPoint from, NormalizedPoint to) {
    model.shapes().chooseShapeTool();
    model.handleInput({Event::begin(from), Event::extend({to}), Event::end()});
}

const Sticker& pendingSticker(const CanvasModel& model, size_t index) {
    return *model.document().draft().pending().at(index).image();
}

TEST(CanvasShapes, DragDraftsAShapeAndLiftingHoldsIt) {
    auto model = scratchModel();
    model->shapes().chooseShapeTool();
    auto revision = model->document().revision();
    // A tap anchors and abandons.
    model->handleInput({Event::begin(at(0.2F, 0.2F)), Event::end()});
    EXPECT_TRUE(model->document().draft().pending().empty());
    EXPECT_EQ(model->document().revision(), revision);
    // A finger beyond the paper drafts up to its edge; cancel throws the draft away.
    model->handleInput({Event::begin(at(0.2F, 0.2F)), Event::extend({at(1.4F, 0.5F)})});
    ASSERT_TRUE(model->shapes().shapeDraft());
    EXPECT_LE(model->shapes().shapeDraft()->center.x + model->shapes().shapeDraft()->width / 2, 1.0F + 1e-5F);
    model->handleInput({Event::cancel()});
    EXPECT_FALSE(model->shapes().shapeDraft());
    EXPECT_FALSE(model->shapes().shapeSnapped());
    EXPECT_TRUE(model->document().draft().pending().empty());
    // A touch begun as a shape ends as one, whatever tool came in between.
    model->handleInput({Event::begin(at(0.2F, 0.2F)), Event::extend({at(0.6F, 0.7F)})});
    model->tools().selectTool(DrawingTool::pen);
    model->handleInput({Event::end()});
    EXPECT_FALSE(model->shapes().shapeAnchor());
    EXPECT_FALSE(model->ink().drawingLine());
    EXPECT_TRUE(model->document().draft().pending().empty());
    model->shapes().chooseShapeTool();

    model->handleInput({Event::begin(at(0.2F, 0.2F)), Event::extend({at(0.6F, 0.7F)}), Event::end()});
    ASSERT_EQ(model->document().draft().pending().size(), 1U);
    ASSERT_TRUE(model->hand().activeSticker());
    EXPECT_EQ(*model->hand().editing(), pendingSticker(*model, 0));
    EXPECT_TRUE(model->hand().heldLook());
    EXPECT_TRUE(model->document().markOrder().ordinals.contains(model->hand().activeSticker()->stickerID));
    const auto& shape = *model->hand().activeSticker()->shape;
    EXPECT_EQ(shape.kind, ShapeKind::rectangle);
    EXPECT_GE(shape.strokeWidth, 0.001F);
    EXPECT_LE(shape.strokeWidth, 0.3F);
    // While it is held, other input waits.
    model->shapes().chooseShapeTool();
    auto pending = model->document().draft().pending().size();
    model->handleInput({Event::begin(at(0.9F, 0.9F)), Event::extend({at(0.95F, 0.1F)}), Event::end()});
    EXPECT_EQ(model->document().draft().pending().size(), pending);
}

TEST(CanvasShapes, GrabbingAShapeDragsItAndKeepsTheChangeInPlace) {
    auto model = scratchModel();
    drawShape(*model, at(0.1F, 0.1F), at(0.3F, 0.3F));
    model->hand().commitHeld();
    drawShape(*model, at(0.6F, 0.6F), at(0.8F, 0.8F));
    model->hand().commitHeld();
    auto first = pendingSticker(*model, 0);
    // Inside the first shape: it is picked up and follows the finger; lifting keeps it in place.
    model->handleInput({Event::begin(at(0.2F, 0.2F))});
    ASSERT_TRUE(model->shapes().shapeGrab());
    EXPECT_EQ(model->hand().activeSticker()->stickerID, first.stickerID);
    model->handleInput({Event::extend({at(0.3F, 0.25F)}), Event::end()});
    EXPECT_FALSE(model->shapes().shapeGrab());
    ASSERT_EQ(model->document().draft().pending().size(), 2U);
    const auto& moved = pendingSticker(*model, 0);
    EXPECT_EQ(moved.stickerID, first.stickerID);
    EXPECT_NEAR(moved.center.x, first.center.x + 0.1F, 1e-5F);
    EXPECT_NEAR(moved.center.y, first.center.y + 0.05F, 1e-5F);
    EXPECT_EQ(*model->hand().editing(), moved);
}

TEST(CanvasShapes, PickingAShapeUpAdoptsItsLook) {
    auto model = scratchModel();
    drawShape(*model, at(0.1F, 0.1F), at(0.4F, 0.4F));
    model->hand().commitHeld();
    // A faint shape: picking it up sets the opacity to 0.03, not below.
    auto faint = pendingSticker(*model, 0).replacing(
        {.shape = PlacedShape::make(ShapeKind::ellipse, 0x03102030, 0.02F, 0.4F)});
    model->document().replaceDraft(model->document().draft().change(faint));
    model->hand().reopenSticker(faint.stickerID);
    EXPECT_EQ(model->shapes().shapeKind(), ShapeKind::ellipse);
    EXPECT_FLOAT_EQ(model->shapes().shapeCorner(), 0.4F);
    EXPECT_EQ(model->tools().colorARGB(), 0xFF102030U);
    EXPECT_FLOAT_EQ(model->tools().opacity(), 0.03F);
    // A new ink restyles the held shape: its look changes, its place in the order does not.
    auto ordinals = model->document().markOrder();
    model->tools().chooseInk(0xFF00FF00);
    EXPECT_EQ(model->hand().heldLook()->shape->argb, model->tools().inkARGB());
    EXPECT_EQ(model->document().markOrder(), ordinals);
}

TEST(CanvasShapes, KindsChangeInPlaceExceptToAndFromALine) {
    auto model = scratchModel();
    drawShape(*model, at(0.1F, 0.1F), at(0.4F, 0.4F));
    auto id = model->hand().activeSticker()->stickerID;
    model->shapes().chooseShapeKind(ShapeKind::ellipse);
    EXPECT_EQ(model->hand().activeSticker()->stickerID, id);
    EXPECT_EQ(model->hand().activeSticker()->shape->kind, ShapeKind::ellipse);
    model->shapes().chooseShapeKind(ShapeKind::line);
    EXPECT_FALSE(model->hand().activeSticker());
    EXPECT_EQ(pendingSticker(*model, 0).shape->kind, ShapeKind::ellipse);
    model->shapes().setShapeCorner(-0.2F);
    EXPECT_EQ(model->shapes().shapeCorner(), 0);
    model->shapes().setShapeCorner(1.7F);
    EXPECT_EQ(model->shapes().shapeCorner(), 1);
}

TEST(CanvasShapes, ALineEndDragsWhileTheOtherEndStays) {
    auto model = scratchModel();
    model->starts().startOnPlainPaper(0xFFFFFFFF); // 3:4 paper, not square
    model->shapes().chooseShapeKind(ShapeKind::line);
    model->handleInput({Event::begin(at(0.2F, 0.3F)), Event::extend({at(0.7F, 0.6F)}), Event::end()});
    ASSERT_TRUE(model->hand().activeSticker());
    auto ends = [&] {
        const auto& line = *model->hand().activeSticker();
        auto angle = line.rotationDegrees * std::numbers::pi_v<float> / 180;
        auto aspect = model->document().draft().aspectRatio().ratio();
        auto dx = line.width * 0.5F * std::cos(angle);
        auto dy = line.width * 0.5F * std::sin(angle) * aspect;
        return std::pair(at(line.center.x - dx, line.center.y - dy),
                         at(line.center.x + dx, line.center.y + dy));
    };
    auto end = ends().second;
    model->hand().dragLineEnd(0, at(0.1F, 0.8F));
    auto [newStart, newEnd] = ends();
    EXPECT_NEAR(newEnd.x, end.x, 1e-4F);
    EXPECT_NEAR(newEnd.y, end.y, 1e-4F);
    EXPECT_NEAR(newStart.x, 0.1F, 1e-4F);
    EXPECT_NEAR(newStart.y, 0.8F, 1e-4F);
    EXPECT_EQ(*model->hand().rawPlacement(), *model->hand().activeSticker());
}

TEST(CanvasHeld, PlacementSnapsFromTheRawPlacement) {
    auto model = scratchModel();
    drawShape(*model, at(0.3F, 0.2F), at(0.5F, 0.4F));
    auto rotation = model->hand().activeSticker()->rotationDegrees;
    model->hand().transformHeld(1, 87 - rotation);
    EXPECT_FLOAT_EQ(model->hand().activeSticker()->rotationDegrees, 90);
    EXPECT_FLOAT_EQ(model->hand().rawPlacement()->rotationDegrees, 87);
    model->hand().transformHeld(1, 13);
    EXPECT_FLOAT_EQ(model->hand().activeSticker()->rotationDegrees, 100);
    // Near the middle it shows in the middle, a little further where it is; the edge stops it.
    auto x = model->hand().activeSticker()->center.x;
    model->hand().moveHeld(0.51F - x, 0);
    EXPECT_FLOAT_EQ(model->hand().activeSticker()->center.x, 0.5F);
    model->hand().moveHeld(0.02F, 0);
    EXPECT_NEAR(model->hand().activeSticker()->center.x, 0.53F, 1e-5F);
    model->hand().moveHeld(5, -5);
    EXPECT_EQ(model->hand().activeSticker()->center.x, 1);
    EXPECT_EQ(model->hand().activeSticker()->center.y, 0);
    model->hand().transformHeld(100, 0);
    EXPECT_EQ(model->hand().activeSticker()->width, Sticker::maxWidth);
    model->hand().transformHeld(0.0001F, 0);
    EXPECT_EQ(model->hand().activeSticker()->width, Sticker::minWidth);
}

TEST(CanvasHeld, TheDrawingBelowAPickedUpStickerHoldsOnlyTheMarksUnderIt) {
    auto model = scratchModel();
    for (float x : {0.1F, 0.4F, 0.7F}) {
        drawShape(*model, at(x, 0.1F), at(x + 0.2F, 0.3F));
        model->hand().commitHeld();
    }
    auto ids = std::vector<std::string>{};
    for (const auto& mark : model->document().draft().pending()) {
        ids.push_back(mark.id());
    }
    model->hand().reopenSticker(ids[1]);
    auto below = model->hand().drawingBelowHeld();
    ASSERT_EQ(below.marks.size(), 1U);
    EXPECT_EQ(below.marks[0].id(), ids[0]);
    EXPECT_EQ(model->hand().heldMarkIndex(model->hand().displayMarks()), 1U);
    model->hand().commitHeld();
    // A new sticker lies on top: every other mark is below it.
    drawShape(*model, at(0.1F, 0.6F), at(0.3F, 0.8F));
    EXPECT_EQ(model->hand().drawingBelowHeld().marks.size(), 3U);
    EXPECT_FALSE(model->hand().heldMarkIndex(model->hand().displayMarks()));
}

TEST(CanvasHeld, RemovingAPickedUpStickerIsOneUndoStep) {
    auto model = scratchModel();
    drawShape(*model, at(0.1F, 0.1F), at(0.3F, 0.3F));
    model->hand().commitHeld();
    auto id = model->document().draft().pending().front().id();
    model->hand().reopenSticker(id);
    model->hand().removeHeld();
    EXPECT_FALSE(model->hand().activeSticker());
    EXPECT_TRUE(model->document().draft().pending().empty());
    model->undo();
    ASSERT_EQ(model->document().draft().pending().size(), 1U);
    EXPECT_EQ(model->document().draft().pending().front().id(), id);
}

TEST(CanvasHeld, UndoWithAHeldShapeTakesItBackIntoTheHand) {
    auto model = scratchModel();
    drawShape(*model, at(0.1F, 0.1F), at(0.3F, 0.3F));
    model->hand().commitHeld();
    drawShape(*model, at(0.5F, 0.5F), at(0.7F, 0.7F));
    model->hand().moveHeld(0.05F, 0);
    auto id = model->hand().activeSticker()->stickerID;
    // The move is committed as a change, undone, and the shape comes back into the hand.
    model->undo();
    ASSERT_TRUE(model->hand().activeSticker());
    EXPECT_EQ(model->hand().activeSticker()->stickerID, id);
    EXPECT_EQ(model->document().draft().pending().size(), 2U);
}

TEST(CanvasRemote, PeersMarksCountAndAnErasedOneIsOnlyHiddenHere) {
    auto model = scratchModel();
    PeerIdentity peer{"peer-user", "peer-device"};
    LivePlacement shape{.stickerId = "peer-shape",
                        .center = at(0.5F, 0.5F),
                        .width = 0.3F,
                        .aspectRatio = 1,
                        .shape = PlacedShape::make(ShapeKind::rectangle, 0xFF000000, 0.02F, 0)};
    auto canvas = SessionCanvas().applying(LiveStickerOperation(shape), peer, peer);
    model->live().applyRemote(canvas);
    EXPECT_EQ(model->live().remoteFrame(), 1);
    EXPECT_EQ(model->live().remoteRevision(), 1);
    EXPECT_TRUE(model->document().markOrder().ordinals.contains("peer-shape"));
    EXPECT_EQ(model->live().remoteMarksToShow().items().size(), 1U);
    // The same marks again only count a frame.
    model->live().applyRemote(canvas);
    EXPECT_EQ(model->live().remoteFrame(), 2);
    EXPECT_EQ(model->live().remoteRevision(), 1);

    // Handed over to this canvas, the peer's shape can be erased: it is hidden, not taken.
    model->live().applyRemote(canvas.handingOver("peer-device"));
    ASSERT_EQ(model->live().remoteMarksForDraft().size(), 1U);
    model->tools().selectTool(DrawingTool::eraser);
    auto revision = model->live().remoteRevision();
    model->handleInput({Event::begin(at(0.35F, 0.5F)), Event::end()});
    EXPECT_TRUE(model->document().draft().dismissed().contains("peer-shape"));
    EXPECT_EQ(model->live().remoteRevision(), revision + 1);
    EXPECT_TRUE(model->live().remoteMarksToShow().empty());
}

class CanvasText : public ::testing::Test {
  protected:
    void SetUp() override { model->text().chooseWriteTool(); }

    std::shared_ptr<RecordedUsage> statistics = std::make_shared<RecordedUsage>();
    std::unique_ptr<CanvasModel> model = scratchModel(statistics);
};

TEST_F(CanvasText, TapsOpenTypeLowerAndCloseTheBox) {
    EXPECT_TRUE(model->text().choosingTextSpot());
    EXPECT_FALSE(model->hand().placingTap(at(0.3F, 0.3F)));
    ASSERT_TRUE(model->text().writing());
    EXPECT_TRUE(model->text().typing());
    auto empty = TextLayout::measure("", RevisionWire::TextFont::classic);
    EXPECT_FLOAT_EQ(model->hand().activeSticker()->width, static_cast<float>(empty->width) / 1280);
    // The default style: classic, the ink colour, no box, opacity 1.
    EXPECT_EQ(model->text().writing()->font, RevisionWire::TextFont::classic);
    EXPECT_EQ(model->text().writing()->textARGB, model->tools().colorARGB());
    EXPECT_FALSE(model->text().writing()->backgroundARGB);

    model->text().setWritingText("  hi  \n");
    EXPECT_EQ(model->hand().activeSticker()->text->text, "  hi  \n");
    // Away from the box: the first tap only lowers the keyboard, the trailing space gone.
    model->hand().placingTap(at(0.9F, 0.9F));
    EXPECT_FALSE(model->text().typing());
    EXPECT_EQ(model->hand().activeSticker()->text->text, "  hi");
    // The next closes the box into the draft and opens none; the one after opens a new box.
    model->hand().placingTap(at(0.9F, 0.9F));
    EXPECT_FALSE(model->text().writing());
    ASSERT_EQ(model->document().draft().pending().size(), 1U);
    EXPECT_EQ(pendingSticker(*model, 0).text->text, "  hi");
    EXPECT_EQ(statistics->counters["text_uses"], 1);
    model->hand().placingTap(at(0.9F, 0.9F));
    EXPECT_TRUE(model->text().writing());
}

TEST_F(CanvasText, GrowingTextKeepsTheScaleWithinItsLimits) {
    model->hand().placingTap(at(0.5F, 0.5F));
    model->text().setWritingText("a");
    auto scale = model->hand().activeSticker()->width /
                 static_cast<float>(TextLayout::measure("a", RevisionWire::TextFont::classic)->width);
    model->text().setWritingText("abc");
    EXPECT_NEAR(model->hand().activeSticker()->width,
                scale *
                    static_cast<float>(TextLayout::measure("abc", RevisionWire::TextFont::classic)->width),
                1e-5F);
    model->hand().transformHeld(100, 0);
    model->text().setWritingText("abcdef");
    EXPECT_EQ(model->hand().activeSticker()->width, Sticker::maxWidth);
    model->hand().transformHeld(0.0001F, 0);
    model->text().setWritingText("");
    EXPECT_EQ(model->hand().activeSticker()->width, Sticker::minWidth);
}

// A box opened by an edge grows away from it rather than off the paper; one wider than the paper
// stands in its middle.
TEST_F(CanvasText, TextWrittenByAnEdgeStaysOnThePaper) {
    const auto across = [&] {
        const Sticker& box = *model->hand().activeSticker();
        return std::pair(box.center.x - box.width / 2, box.center.x + box.width / 2);
    };
    for (const float spot : {0.97F, 0.03F}) {
        model->hand().placingTap(at(spot, 0.5F));
        ASSERT_TRUE(model->text().writing()) << spot;
        model->text().setWritingText("a line of some length");
        const auto [left, right] = across();
        EXPECT_GE(left, -1e-5F) << spot;
        EXPECT_LE(right, 1 + 1e-5F) << spot;
        EXPECT_GT(model->hand().activeSticker()->width, 0.2F) << "it kept its scale";
        EXPECT_FLOAT_EQ(model->hand().activeSticker()->center.y, 0.5F);
        model->text().closeTextBox();
        model->text().resumeChoosingSpot();
    }
    model->hand().placingTap(at(0.9F, 0.5F));
    model->hand().transformHeld(100, 0);
    model->text().setWritingText("wider than the paper");
    EXPECT_FLOAT_EQ(model->hand().activeSticker()->center.x, 0.5F);
}

TEST_F(CanvasText, ABlankBoxIsWithdrawnAndAnEmptiedStickerLeavesInOneStep) {
    model->hand().placingTap(at(0.5F, 0.5F));
    model->text().setWritingText(" \n\t");
    model->text().closeTextBox();
    EXPECT_FALSE(model->hand().activeSticker());
    EXPECT_TRUE(model->document().draft().pending().empty());
    EXPECT_TRUE(model->text().choosingTextSpot());

    model->hand().placingTap(at(0.5F, 0.5F));
    model->text().setWritingText("note");
    model->text().closeTextBox();
    auto id = model->document().draft().pending().front().id();
    model->hand().reopenSticker(id);
    EXPECT_FALSE(model->text().typing());
    EXPECT_EQ(model->text().writing()->text, "note");
    model->text().setWritingText("");
    model->text().closeTextBox();
    EXPECT_TRUE(model->document().draft().pending().empty());
    model->undo();
    ASSERT_EQ(model->document().draft().pending().size(), 1U);
    EXPECT_EQ(model->document().draft().pending().front().id(), id);
}

TEST_F(CanvasText, StylesOfNewBoxesAreRememberedButNotOfReopenedOnes) {
    model->text().setBoxOpacity(0);
    EXPECT_FLOAT_EQ(model->text().textStyle()->boxOpacity, 0.03F);
    model->text().setBoxOpacity(2);
    EXPECT_FLOAT_EQ(model->text().textStyle()->boxOpacity, 1);
    model->text().chooseTextFont(RevisionWire::TextFont::serif);
    EXPECT_EQ(statistics->counters["font.serif"], 1);
    model->hand().placingTap(at(0.5F, 0.5F));
    EXPECT_EQ(model->text().writing()->font, RevisionWire::TextFont::serif);
    model->text().setWritingText("x");
    model->text().closeTextBox();
    model->hand().reopenSticker(model->document().draft().pending().front().id());
    model->text().setTextFont(RevisionWire::TextFont::pixel);
    EXPECT_EQ(model->hand().activeSticker()->text->font, RevisionWire::TextFont::pixel);
    EXPECT_EQ(model->text().textStyle()->font, RevisionWire::TextFont::serif);
    // Keeping the tool on while a box is open opens no second spot.
    model->text().chooseWriteTool();
    EXPECT_FALSE(model->text().choosingTextSpot());
}

TEST(CanvasTools, TheWheelFollowsTheSelectionAndTheToolInUse) {
    auto model = scratchModel();
    model->tools().selectTool(DrawingTool::pencil);
    EXPECT_EQ(model->tools().currentWheelItem(), WheelItem(WheelItem::Brush{DrawingTool::pencil}));
    // Keeping the current item keeps the tool; dropping it makes the first item current.
    auto kept = model->tools().toolSelection();
    model->tools().setToolSelection(kept);
    EXPECT_EQ(model->tools().tool(), DrawingTool::pencil);
    ToolWheelSelection without{{WheelItem(WheelItem::Brush{DrawingTool::pen}).preferenceID(), "write"}, 2};
    model->tools().setToolSelection(without);
    EXPECT_EQ(model->tools().tool(), DrawingTool::pen);
    model->tools().chooseWheelItem(WheelItem::Sticker{});
    EXPECT_TRUE(model->images().imageTool());
    EXPECT_TRUE(model->images().stickerTool());
    EXPECT_EQ(model->tools().currentWheelItem(), WheelItem(WheelItem::Sticker{}));
    // Choosing the shape tool with the eraser in hand gives the brush.
    model->tools().selectTool(DrawingTool::eraser);
    EXPECT_FALSE(model->images().imageTool());
    model->tools().chooseWheelItem(WheelItem::Shape{});
    EXPECT_TRUE(model->shapes().shapeTool());
    EXPECT_EQ(model->tools().tool(), DrawingTool::brush);
}

TEST(CanvasFrames, RestylesChangeTheToolDefaultAndTheHeldFrame) {
    auto model = scratchModel();
    model->images().chooseImageTool(false);
    model->images().setFrameWidth(0.1F);
    ImageFrame colourless(std::nullopt, 0.1F, 0, RevisionWire::FrameStyle::plain);
    EXPECT_EQ(model->images().imageFrame(), colourless);
    EXPECT_EQ(model->images().heldFrame(), colourless);
    EXPECT_FALSE(CanvasImages::drawnFrame(colourless));
    EXPECT_TRUE(CanvasImages::drawnFrame(ImageFrame(std::nullopt, 0, 0.2F, RevisionWire::FrameStyle::plain)));

    model->images().setFrameWidth(0);
    model->images().chooseFrameStyle(RevisionWire::FrameStyle::polaroid);
    EXPECT_EQ(model->images().imageFrame(),
              ImageFrame(0xFFFFFFFF, 0.05F, 0, RevisionWire::FrameStyle::polaroid));
    model->images().setFrameWidth(0);
    model->images().setFrameColour(0xFF112233);
    EXPECT_FLOAT_EQ(model->images().imageFrame()->width, 0.05F);
    model->images().setFrameColour(std::nullopt);
    EXPECT_FLOAT_EQ(model->images().imageFrame()->width, 0.05F);
    EXPECT_FALSE(model->images().imageFrame()->argb);
    model->images().setFrameWidth(0.4F);
    EXPECT_FLOAT_EQ(model->images().imageFrame()->width, 0.25F);
    model->images().setFrameCorner(1.5F);
    EXPECT_FLOAT_EQ(model->images().imageFrame()->corner, 1);
    // The sticker form keeps its own edge.
    model->images().chooseImageTool(true);
    EXPECT_EQ(model->images().currentImageFrame(),
              ImageFrame(0xFFFFFFFF, 0.04F, 0, RevisionWire::FrameStyle::outline));
}

TEST(CanvasFrames, AStyleLandingOnAPresetTakesThePlainWidth) {
    auto model = scratchModel();
    model->images().setFramePresets(
        {FramePreset{"p", 1, "Polaroid", "POLAROID", 0.08F, 0, int32_t(0xFFFFFFFF)}});
    auto polaroid = RevisionWire::FrameStyle::polaroid;
    EXPECT_EQ(model->images().restyledFrame(ImageFrame(0xFFFFFFFF, 0.08F, 0, RevisionWire::FrameStyle::plain),
                                            polaroid),
              ImageFrame(0xFFFFFFFF, 0.05F, 0, polaroid));
    EXPECT_EQ(model->images().restyledFrame(
                  ImageFrame(0xFFFFFFFF, 0.08F, 0.3F, RevisionWire::FrameStyle::plain), polaroid),
              ImageFrame(0xFFFFFFFF, 0.08F, 0.3F, polaroid));
    EXPECT_EQ(model->images().restyledFrame(ImageFrame(std::nullopt, 0, 0, RevisionWire::FrameStyle::plain),
                                            polaroid),
              ImageFrame(0xFFFFFFFF, 0.05F, 0, polaroid));
}

} // namespace
