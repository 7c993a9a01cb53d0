#include "Orvi/Canvas/Surface/DrawingCanvasUIView.h"
#include "Orvi/Canvas/Surface/WordsInput.h"
#include "tests/Orvi/Canvas/Surface/SurfaceTesting.h"

namespace orvi::testing {
namespace {

// The surface as its host makes and sets it: wired to one model, with the model's own placing side.
class HostTest : public ::testing::Test {
  protected:
    std::unique_ptr<CanvasModel> openedModel() {
        auto opened = std::make_unique<CanvasModel>(CanvasAuthor{"user", "device"}, CanvasTarget::scratch(),
                                                    std::nullopt, CanvasModel::Services{});
        QCoro::waitFor(opened->opening().open());
        return opened;
    }
    std::unique_ptr<CanvasModel> model = openedModel();
};

TEST_F(HostTest, TheHostsModesHoldAndTheSurfaceReportsWhereThePaperIsAndThatItWasShown) {
    DrawingCanvasUIView surface(model.get());
    std::vector<QRectF> frames;
    std::vector<int64_t> rendered;
    surface.onPaperBoundsChanged = [&](QRectF frame) { frames.push_back(frame); };
    surface.onPaperRendered = [&](std::optional<QUuid>, std::optional<std::string>, int64_t revision, int64_t,
                                  QSizeF, double) { rendered.push_back(revision); };
    surface.handoffID = QUuid::createUuid();
    surface.setInputBlocked(true);
    surface.setSampling(true);
    surface.syncTextInput();
    EXPECT_TRUE(surface.sampling());
    EXPECT_TRUE(surface.inputBlocked());
    EXPECT_TRUE(surface.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(surface.isEnabled()) << "blocked, never disabled";
    surface.resize(300, 400);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    (void)surface.grab();
    QCoreApplication::processEvents();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().width(), 300);
    EXPECT_EQ(rendered, (std::vector<int64_t>{model->document().revision()}));
}

TEST_F(HostTest, AnotherModelDropsTheSurfaceCachesAndTheSameOneKeepsThem) {
    DrawingCanvasUIView surface(model.get());
    surface.resize(300, 400);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    (void)surface.grab();
    ASSERT_TRUE(surface.finishedKey());
    surface.setModel(model.get());
    EXPECT_TRUE(surface.finishedKey());
    std::unique_ptr<CanvasModel> other = openedModel();
    surface.setModel(other.get());
    EXPECT_EQ(surface.model(), other.get());
    EXPECT_FALSE(surface.finishedKey());
    // The last model's image too: the next note shows its held picture while its own renders.
    EXPECT_FALSE(surface.finishedImage());
}

// Without a placing side of its own the surface takes the model's: a tap with the text tool opens a
// text box in the model, and the words input takes the keyboard.
TEST_F(HostTest, TheModelsOwnPlacingSideTakesTheSurfacesTaps) {
    DrawingCanvasUIView surface(model.get());
    surface.resize(300, 400);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    surface.activateWindow();
    model->text().chooseWriteTool();
    QTest::mouseClick(&surface, Qt::LeftButton, {}, QPoint(150, 200));
    ASSERT_TRUE(model->text().writing());
    EXPECT_TRUE(model->text().typing());
    EXPECT_EQ(surface.wordsInput()->holding, model->text().writing()->stickerID);
}

} // namespace
} // namespace orvi::testing
