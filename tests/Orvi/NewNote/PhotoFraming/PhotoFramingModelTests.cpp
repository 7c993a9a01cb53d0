#include "Orvi/NewNote/PhotoFraming/PhotoFramingModel.h"
#include "Orvi/Tools/ColourBook.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvi;
using FrameStyle = RevisionWire::FrameStyle;

namespace {

class PhotoFramingTest : public ::testing::Test {
  protected:
    std::unique_ptr<PhotoFramingModel> framing(int64_t width, int64_t height, bool borders = true,
                                               std::optional<std::filesystem::path> file = std::nullopt) {
        return std::make_unique<PhotoFramingModel>(
            PhotoFramingModel::Inputs{.photo = {"p", width, height, false},
                                      .file = std::move(file),
                                      .aspect = {3, 4},
                                      .borders = borders,
                                      .book = &book},
            PhotoFramingModel::Actions{.cancel = [this] { ++cancels; },
                                       .use = [this](PhotoCrop crop) { used.push_back(crop); }},
            pool);
    }
    std::filesystem::path photoFile(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        const auto path = folder.filePath("photo.jpg");
        EXPECT_TRUE(image.save(path, "JPG"));
        return path.toStdString();
    }

    QTemporaryDir folder;
    QThreadPool pool;
    ColourBook book{std::nullopt};
    int cancels = 0;
    std::vector<PhotoCrop> used;
    const QSizeF area{300, 400}; // the canvas window fills it exactly at 3:4
};

} // namespace

TEST_F(PhotoFramingTest, DragsFollowTheFingerAndStopAtThePhotosEdge) {
    auto model = framing(4000, 3000);
    // At zoom 1 a wide photo moves only sideways.
    model->drag({-50, -80}, area);
    EXPECT_FLOAT_EQ(model->centreY(), 0.5f);
    EXPECT_GT(model->centreX(), 0.5f);
    // Far past the edge it stops there, and the next drag starts from the clamped centre.
    model->drag({-100000, 0}, area);
    const float edge = model->centreX();
    EXPECT_FLOAT_EQ(model->currentCrop().right, 1);
    model->endGesture();
    model->drag({10, 0}, area);
    EXPECT_LT(model->centreX(), edge);
}

TEST_F(PhotoFramingTest, PinchesStayWithinOneToFiveAndZoomingOutPullsTheCropInside) {
    auto model = framing(3000, 3000);
    struct Case {
        float magnification;
        float zoom;
    };
    for (const auto& [magnification, zoom] : {Case{0.1f, 1}, Case{100, 5}, Case{2.5f, 2.5f}}) {
        model->pinch(magnification);
        EXPECT_FLOAT_EQ(model->zoom(), zoom);
    }
    model->endGesture();
    model->pinch(2); // zoom 5
    model->endGesture();
    model->drag({-100000, -100000}, area);
    model->endGesture();
    model->pinch(0.2f); // back to 1 near the corner
    const auto crop = model->currentCrop();
    EXPECT_GE(crop.left, 0);
    EXPECT_LE(crop.right, 1);
    EXPECT_LE(crop.bottom, 1);
}

TEST_F(PhotoFramingTest, RotatingTurnsTheCentreWithThePhotoAndFourTurnsComeBack) {
    auto model = framing(4000, 3000);
    model->drag({60, 0}, area);
    model->endGesture();
    const float x = model->centreX();
    model->rotate();
    EXPECT_EQ(model->quarterTurns(), 1);
    EXPECT_FLOAT_EQ(model->centreX(), 0.5f);
    EXPECT_FLOAT_EQ(model->centreY(), x);
    for (int turn = 0; turn < 3; ++turn) {
        model->rotate();
    }
    EXPECT_EQ(model->quarterTurns(), 0);
    EXPECT_FLOAT_EQ(model->centreX(), x);
}

TEST_F(PhotoFramingTest, BorderChoicesKeepTheStyleAndStartWhite) {
    auto model = framing(400, 300);
    EXPECT_EQ(model->currentFrame(), std::nullopt);
    model->pickStyle(FrameStyle::polaroid);
    EXPECT_EQ(model->currentFrame(), ImageFrame(0xFFFFFFFF, 0.05f, 0, FrameStyle::polaroid));
    model->pickStyle(std::nullopt);
    EXPECT_EQ(model->currentFrame(), std::nullopt);
    model->pickColour(0xFFE8A0BF);
    EXPECT_EQ(model->currentFrame(), ImageFrame(0xFFE8A0BF, 0.05f, 0, FrameStyle::polaroid));
    model->use();
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].frame, model->currentFrame());

    model->openCustomColour();
    model->previewColour(0xFF112233);
    model->confirmColour(0xFF336699);
    EXPECT_FALSE(model->pickingColour());
    EXPECT_EQ(book.recent().front(), 0xFF336699u);
    EXPECT_EQ(model->borderControls().customColour(), 0xFF336699u);

    // The profile picture offers no borders: its crop never has a frame.
    auto profile = framing(400, 300, false);
    profile->pickColour(0xFFFFFFFF);
    EXPECT_EQ(profile->currentCrop().frame, std::nullopt);
}

TEST_F(PhotoFramingTest, WhileBusyNothingIsHandedBack) {
    auto model = framing(400, 300);
    model->setBusy(true);
    model->use();
    model->cancel();
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(model->borderControls().enabled);
    model->setBusy(false);
    model->cancel();
    EXPECT_EQ(cancels, 1);
}

TEST_F(PhotoFramingTest, OnlyThePictureForTheTurnsShownAppearsAndAStaleLoadNeverDoes) {
    auto model = framing(80, 60, true, photoFile(80, 60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->shownImage() != nullptr; }));
    EXPECT_EQ(model->shownImage()->width(), 80);
    // Turning hides the old picture at once; two quick turns show only the last one's.
    model->rotate();
    EXPECT_EQ(model->shownImage(), nullptr);
    model->rotate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->shownImage() != nullptr; }));
    EXPECT_EQ(model->quarterTurns(), 2);
    EXPECT_EQ(model->shownImage()->width(), 80);
    model->rotate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->shownImage() != nullptr; }));
    EXPECT_EQ(model->shownImage()->width(), 60);

    // A load that ends after the screen is gone reaches nothing.
    auto gone = framing(80, 60, true, photoFile(80, 60));
    gone.reset();
    pool.waitForDone();
    QTest::qWait(20);

    // No file or an unreadable one: no picture, and Use still hands back the recorded size's crop.
    auto missing = framing(80, 60, true, folder.filePath("nothing.jpg").toStdString());
    pool.waitForDone();
    QTest::qWait(20);
    EXPECT_EQ(missing->shownImage(), nullptr);
    missing->use();
    EXPECT_EQ(used.size(), 1u);
}

TEST(PhotoFramingCanvas, TheWindowIsTheLargestCanvasShapeCentredInTheArea) {
    EXPECT_EQ(PhotoFramingModel::canvasRect({400, 400}, {3, 4}), QRectF(50, 0, 300, 400));
    EXPECT_EQ(PhotoFramingModel::canvasRect({400, 400}, {2, 1}), QRectF(0, 100, 400, 200));
}
