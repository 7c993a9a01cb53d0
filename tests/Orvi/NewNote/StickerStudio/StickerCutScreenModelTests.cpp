#include "tests/Orvi/NewNote/StickerLibrary/StickerLibraryTesting.h"

#include "Orvi/NewNote/StickerStudio/StickerCutScreenModel.h"
#include "tests/Support/DiscOnGradient.h"

#include <QImage>

using namespace orvi;
using namespace orvi::testing;
using CutMode = StickerCutScreenModel::CutMode;
using Phase = StickerCutScreenModel::Phase;

namespace {

// A red disc on a grey ramp, 200 × 100, as PNG bytes; flat, one grey.
std::vector<uint8_t> photo(bool flat = false) {
    QImage image = discOnGradient({200, 100}, {90, 50}, 30);
    if (flat) {
        image.fill(QColor(90, 120, 100));
    }
    return pngOf(image);
}

// A canvas in which the 200 × 100 picture fits at twice its size: frame (16, 116, 400, 200).
const QSizeF canvas(432, 432);

class CutScreenTest : public StickerLibraryTest {
  protected:
    void TearDown() override {
        models.clear();
        pool.waitForDone();
        QCoreApplication::processEvents();
        StickerLibraryTest::TearDown();
    }
    StickerCutScreenModel& open(std::vector<uint8_t> data = photo(), StickerLibraryStore* store = nullptr) {
        models.push_back(std::make_unique<StickerCutScreenModel>(
            StickerCutScreenModel::Inputs{
                .data = std::move(data),
                .library = store,
                .done = [this](std::vector<uint8_t> png) { done.push_back(std::move(png)); },
                .cancel = [this] { ++cancels; }},
            pool));
        auto& model = *models.back();
        QCoro::waitFor(model.loadPicture());
        idle(model);
        return model;
    }
    // Waits until no preview, cut or save is running.
    void idle(StickerCutScreenModel& model) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.busy() && pool.activeThreadCount() == 0; }, 10000));
        QCoreApplication::processEvents();
    }
    static void stroke(StickerCutScreenModel& model, std::vector<QPointF> points, bool cancel = false) {
        model.handleStroke(Phase::began, points.front(), canvas);
        for (size_t index = 1; index < points.size(); ++index) {
            model.handleStroke(Phase::moved, points[index], canvas);
        }
        model.handleStroke(cancel ? Phase::cancelled : Phase::ended, points.back(), canvas);
    }
    static int kept(const StickerCutScreenModel& model) {
        const auto& mask = model.mask()->mask();
        return int(std::count(mask.begin(), mask.end(), uint8_t(255)));
    }

    QThreadPool pool;
    std::vector<std::unique_ptr<StickerCutScreenModel>> models;
    std::vector<std::vector<uint8_t>> done;
    int cancels = 0;
};

} // namespace

TEST_F(CutScreenTest, AnOutlineKeepsItsInsideAndShorterOnesChangeNothing) {
    auto& model = open();
    ASSERT_TRUE(model.mask());
    EXPECT_EQ(model.pictureFrame(canvas), QRectF(16, 116, 400, 200));
    EXPECT_TRUE(model.showsHint());
    // Drawn on the pool and handed back on a later turn of the loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.preview() != nullptr; }));
    stroke(model, {{100, 200}, {200, 200}});
    EXPECT_FALSE(model.showsHint()); // a stroke began on the picture
    EXPECT_FALSE(model.mask()->canUndo());
    EXPECT_EQ(kept(model), 200 * 100);
    // The left half of the picture, as a square in canvas points.
    stroke(model, {{16, 116}, {216, 116}, {216, 316}, {16, 316}});
    EXPECT_EQ(kept(model), 100 * 100);
    EXPECT_TRUE(model.points().empty());
    model.undo();
    EXPECT_EQ(kept(model), 200 * 100);
    model.redo();
    EXPECT_EQ(kept(model), 100 * 100);
}

TEST_F(CutScreenTest, StrokesBeginOnlyOnThePictureAndAnInterruptedEraseLeavesNoTrace) {
    auto& model = open();
    model.choose(CutMode::erase);
    // The right and bottom edges lie outside.
    stroke(model, {{416, 200}, {300, 200}});
    stroke(model, {{200, 316}, {200, 250}});
    EXPECT_FALSE(model.mask()->canUndo());
    EXPECT_TRUE(model.showsHint());
    // A second finger takes the stroke back.
    stroke(model, {{100, 200}, {300, 200}}, true);
    EXPECT_EQ(kept(model), 200 * 100);
    EXPECT_FALSE(model.mask()->canUndo());
    EXPECT_EQ(model.cursor(), std::nullopt);
    // One stroke is one undo step; past the edge it paints along the edge.
    stroke(model, {{100, 200}, {600, 200}});
    EXPECT_LT(model.mask()->mask()[42 * 200 + 199], 255);
    model.undo();
    EXPECT_EQ(kept(model), 200 * 100);
    EXPECT_FALSE(model.mask()->canUndo());
    model.undo(); // the hint never comes back
    EXPECT_FALSE(model.showsHint());
}

TEST_F(CutScreenTest, ThePinchZoomsWithinOneToEightAndTheBrushKeepsItsSizeOnScreen) {
    auto& model = open();
    EXPECT_NEAR(model.brushSize(), 0.2778f, 1e-4);
    for (const auto& [slider, radius] : {std::pair(0.0f, 0.01), std::pair(1.0f, 0.10)}) {
        model.setBrushSize(slider);
        EXPECT_NEAR(model.radius(), radius, 1e-9);
    }
    model.handlePinch(100, 0, 0, {216, 216}, canvas);
    EXPECT_EQ(model.zoom(), 8);
    model.handlePinch(1, 5000, 5000, {216, 216}, canvas);
    // The pan stops where an edge of the picture meets its fitted place.
    EXPECT_EQ(model.pan(), QSizeF((8 * 400 - 400) / 2.0, (8 * 200 - 200) / 2.0));
    model.handlePinch(0.01, 0, 0, {216, 216}, canvas);
    EXPECT_EQ(model.zoom(), 1);
    EXPECT_EQ(model.pan(), QSizeF(0, 0));

    // At zoom 2 the brush is half as many pixels wide, and as wide on screen.
    model.setBrushSize(0.5f); // radius 0.055: 11 pixels of 200 at zoom 1
    model.handlePinch(2, 0, 0, {216, 216}, canvas);
    model.choose(CutMode::erase);
    stroke(model, {{216, 216}});
    const auto& mask = model.mask()->mask();
    EXPECT_EQ(mask[50 * 200 + 100], 0);
    EXPECT_EQ(mask[50 * 200 + 100 + 8], 255);
}

TEST_F(CutScreenTest, RotatingTurnsTheHistoryAndResetsTheView) {
    auto& model = open();
    stroke(model, {{16, 116}, {216, 116}, {216, 316}, {16, 316}});
    model.handlePinch(2, 0, 0, {216, 216}, canvas);
    model.rotatePicture();
    idle(model);
    EXPECT_EQ(model.zoom(), 1);
    EXPECT_EQ(model.pan(), QSizeF(0, 0));
    EXPECT_EQ(model.mask()->width(), 100);
    EXPECT_EQ(model.original()->width(), 100);
    // The kept left half is now the top half.
    EXPECT_EQ(model.mask()->mask()[10 * 100 + 50], 255);
    EXPECT_EQ(model.mask()->mask()[190 * 100 + 50], 0);
    model.undo();
    EXPECT_EQ(kept(model), 200 * 100);
    EXPECT_EQ(model.mask()->width(), 100);
}

TEST_F(CutScreenTest, TheAutomaticCutIsOneUndoStepAndAFlatPhotoFails) {
    auto& model = open();
    model.startAutomaticCut();
    EXPECT_TRUE(model.busy());
    EXPECT_FALSE(model.ready());
    idle(model);
    ASSERT_FALSE(model.failed());
    const auto& subject = model.mask()->mask();
    EXPECT_LT(std::count_if(subject.begin(), subject.end(), [](uint8_t byte) { return byte > 127; }),
              200 * 100 / 2);
    EXPECT_GT(subject[50 * 200 + 90], 200); // the disc's centre
    EXPECT_LT(subject[5 * 200 + 5], 50);    // a corner
    EXPECT_FALSE(model.showsHint());
    model.undo();
    EXPECT_EQ(kept(model), 200 * 100);

    auto& flat = open(photo(true));
    flat.startAutomaticCut();
    idle(flat);
    EXPECT_TRUE(flat.failed());
    EXPECT_FALSE(flat.mask()->canUndo());

    auto& broken = open({0x89, 'P', 'N', 'G'});
    EXPECT_TRUE(broken.failed());
    EXPECT_FALSE(broken.ready());
}

TEST_F(CutScreenTest, SavingHandsOverTheTrimmedPictureAfterTheLibraryKeptIt) {
    // Everything cut away: nothing to save, and editing goes on.
    auto& empty = open();
    empty.choose(CutMode::erase);
    empty.setBrushSize(1);
    for (double y = 116; y < 316; y += 10) {
        stroke(empty, {{16, y}, {416, y}});
    }
    ASSERT_EQ(kept(empty), 0);
    empty.save();
    idle(empty);
    EXPECT_TRUE(empty.failed());
    EXPECT_TRUE(done.empty());

    // Without a library, done alone; the picture is cropped to what is kept.
    auto& alone = open();
    stroke(alone, {{16, 116}, {216, 116}, {216, 316}, {16, 316}});
    alone.save();
    idle(alone);
    ASSERT_EQ(done.size(), 1u);
    const QImage picture = QImage::fromData(done[0].data(), int(done[0].size()), "PNG");
    EXPECT_EQ(picture.size(), QSize(100, 100));
    EXPECT_TRUE(entries().empty());

    // With one, the sticker is in the library before done hears of it.
    auto& saved = open(photo(), &library);
    std::optional<size_t> inLibrary;
    saved.save();
    EXPECT_TRUE(saved.saving());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (done.size() == 2 && !inLibrary) {
                inLibrary = entries().size();
            }
            return !saved.busy();
        },
        10000));
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(inLibrary, 1u);
    EXPECT_FALSE(saved.saving());
}

TEST_F(CutScreenTest, AnEditorThatGoesDuringItsSaveKeepsTheStickerAndHandsItToNoOne) {
    open(photo(), &library).save();
    // Its going waits for the save's encoding and the library's write.
    models.clear();
    EXPECT_EQ(entries().size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_TRUE(done.empty());
}

TEST_F(CutScreenTest, ACancelledScreensSaveKeepsTheStickerButCallsNoDone) {
    auto& model = open(photo(), &library);
    model.save();
    model.cancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model.busy(); }, 10000));
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(entries().size(), 1u);
}
