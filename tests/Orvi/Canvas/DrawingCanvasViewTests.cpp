#include "Orvi/Canvas/DrawingCanvasView.h"
#include "Orvi/Canvas/WordsInput.h"
#include "tests/Orvi/Canvas/SurfaceTesting.h"

namespace orvi::testing {
namespace {

class HostTest : public ::testing::Test {
  protected:
    std::unique_ptr<CanvasModel> openedModel() {
        auto opened = std::make_unique<CanvasModel>(CanvasAuthor{"user", "device"}, CanvasTarget::scratch(),
                                                    std::nullopt, CanvasModel::Services{});
        QCoro::waitFor(opened->open());
        return opened;
    }
    std::unique_ptr<CanvasModel> model = openedModel();
};

TEST_F(HostTest, TheHostCopiesItsFieldsAndReportsWhereThePaperIsAndThatItWasShown) {
    DrawingCanvasView host(model.get());
    std::vector<QRectF> frames;
    std::vector<int64_t> rendered;
    host.onPaperBoundsChanged = [&](QRectF frame) { frames.push_back(frame); };
    host.onPaperRendered = [&](std::optional<QUuid>, std::optional<std::string>, int64_t revision, int64_t,
                               QSizeF, double) { rendered.push_back(revision); };
    host.handoffID = QUuid::createUuid();
    host.sampling = true;
    host.inputBlocked = true;
    host.refresh();
    DrawingCanvasUIView* surface = host.surface();
    EXPECT_EQ(surface->handoffID, host.handoffID);
    EXPECT_TRUE(surface->sampling());
    EXPECT_TRUE(surface->inputBlocked());
    EXPECT_TRUE(surface->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(surface->isEnabled()) << "blocked, never disabled";
    host.resize(300, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    (void)surface->grab();
    QCoreApplication::processEvents();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().width(), 300);
    EXPECT_EQ(rendered, (std::vector<int64_t>{model->revision()}));
    // Each change of the model reaches the surface.
    model->startOnPlainPaper(0xFF112233);
    EXPECT_EQ(surface->lastInvalidated(), surface->rect());
}

TEST_F(HostTest, AnotherModelDropsTheSurfaceCachesAndTheSameOneKeepsThem) {
    DrawingCanvasView host(model.get());
    host.resize(300, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    (void)host.surface()->grab();
    ASSERT_TRUE(host.surface()->finishedKey());
    host.refresh();
    EXPECT_TRUE(host.surface()->finishedKey());
    std::unique_ptr<CanvasModel> other = openedModel();
    host.setModel(other.get());
    EXPECT_EQ(host.surface()->model(), other.get());
    EXPECT_FALSE(host.surface()->finishedKey());
    // The last model's image too: the next note shows its held picture while its own renders.
    EXPECT_FALSE(host.surface()->finishedImage());
}

// Without a placing side of its own the host gives the surface the model's: a tap with the text tool
// opens a text box in the model, and the words input takes the keyboard.
TEST_F(HostTest, TheModelsOwnPlacingSideTakesTheSurfacesTaps) {
    DrawingCanvasView host(model.get());
    host.resize(300, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    model->chooseWriteTool();
    DrawingCanvasUIView* surface = host.surface();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(150, 200));
    ASSERT_TRUE(model->text().writing());
    EXPECT_TRUE(model->text().typing());
    EXPECT_EQ(surface->wordsInput()->holding, model->text().writing()->stickerID);
}

} // namespace
} // namespace orvi::testing
