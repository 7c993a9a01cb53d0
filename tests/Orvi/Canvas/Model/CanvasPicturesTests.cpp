#include "tests/Orvi/Canvas/Model/CanvasTesting.h"
#include "tests/OrviCore/Drawing/MarkFixtures.h"

#include "Orvi/Canvas/Model/PaintMarks.h"
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Fill/FillPainting.h"
#include "OrviCore/Render/DrawingContext.h"

#include <QTest>

using namespace orvi;
using namespace orvi::testing;
using orvi::fixtures::at;

namespace {

// A PNG of the size, opaque red on its left half and clear on its right.
std::vector<uint8_t> png(int width, int height) {
    auto surface = *PixelSurface::make(width, height);
    {
        DrawingContext context(surface);
        context.setFillColour(RGBA::fromARGB(0xFFFF0000));
        context.fillRect({0, 0, width / 2.0, static_cast<double>(height)});
    }
    return *FillRaster::png(surface);
}

class CanvasPicturesTest : public CanvasStoreTest {
  protected:
    void SetUp() override {
        CanvasStoreTest::SetUp();
        store = std::make_shared<StoredCanvasPictures>(*files);
    }

    std::unique_ptr<CanvasModel> pictureModel() {
        CanvasModel::Services services;
        services.pictureStore = store;
        return std::make_unique<CanvasModel>(CanvasAuthor{"user", "device"}, CanvasTarget::scratch(),
                                             std::nullopt, std::move(services));
    }
    bool stored(const std::string& imageID) const {
        return files->exists(imageID + ".png", FileStore::Area::stickers);
    }

    std::shared_ptr<StoredCanvasPictures> store;
};

TEST_F(CanvasPicturesTest, ImportedPicturesDecodeWithTheirAlpha) {
    auto imported = QCoro::waitFor(store->importSticker(png(64, 32)));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->width, 2 * imported->height);
    EXPECT_TRUE(canonicalUUIDString(imported->imageID));
    auto bitmap = QCoro::waitFor(store->bitmap(imported->imageID));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, imported->width);
    EXPECT_EQ(bitmap->alphaAt(static_cast<int>(bitmap->width / 8), 1), 255);
    EXPECT_EQ(bitmap->alphaAt(static_cast<int>(bitmap->width * 7 / 8), 1), 0);
    EXPECT_EQ(QCoro::waitFor(store->importSticker({1, 2, 3})).error(), PictureError::unreadable());

    // Not a picture, a missing one, and one under a refused name all give nothing.
    ASSERT_TRUE(files->write("text", "junk.png", FileStore::Area::stickers));
    EXPECT_FALSE(QCoro::waitFor(store->bitmap("junk")));
    EXPECT_FALSE(QCoro::waitFor(store->bitmap("missing")));
    EXPECT_FALSE(QCoro::waitFor(store->bitmap("../junk")));
    QCoro::waitFor(store->remove(imported->imageID));
    EXPECT_FALSE(stored(imported->imageID));
}

TEST_F(CanvasPicturesTest, PeerPicturesKeepTheirIdsWithinTheLimits) {
    for (const auto& [id, valid] : std::vector<std::pair<std::string, bool>>{{"", false},
                                                                             {std::string(64, 'a'), true},
                                                                             {std::string(65, 'a'), false},
                                                                             {"a/b", false},
                                                                             {"a\r\nb", false},
                                                                             {"Ab-9", true},
                                                                             {"..", false}}) {
        EXPECT_EQ(StoredCanvasPictures::isValidPictureID(id), valid) << id;
    }
    EXPECT_FALSE(QCoro::waitFor(store->pngData("a/b")));
    // A picture padded to exactly 2 MiB is still taken; one byte more is not.
    auto edge = png(40, 40);
    edge.resize(StoredCanvasPictures::largestPicture, 0);
    EXPECT_TRUE(QCoro::waitFor(store->store(edge, "edge")));
    EXPECT_TRUE(QCoro::waitFor(store->pngData("edge")));
    auto over = edge;
    over.push_back(0);
    EXPECT_FALSE(QCoro::waitFor(store->store(over, "over")));
    EXPECT_FALSE(stored("over"));
    EXPECT_FALSE(QCoro::waitFor(store->store(png(8, 8), "../escape")));
    EXPECT_FALSE(QCoro::waitFor(store->store({1, 2, 3}, "bad")));
    EXPECT_FALSE(stored("bad"));
    // A picture already here is never replaced by one sent under its id.
    auto before = QCoro::waitFor(store->pngData("edge"));
    EXPECT_TRUE(QCoro::waitFor(store->store(png(16, 16), "edge")));
    EXPECT_EQ(QCoro::waitFor(store->pngData("edge")), before);
}

TEST_F(CanvasPicturesTest, AnImportIsHeldAtItsSpotWithTheToolFrame) {
    auto model = pictureModel();
    model->images().chooseImageTool(true);
    EXPECT_TRUE(model->hand().placingTap(at(0.95F, 0.5F)));
    QCoro::waitFor(model->images().importPicture(png(1024, 512)));
    ASSERT_TRUE(model->hand().activeSticker());
    const auto& sticker = *model->hand().activeSticker();
    EXPECT_FLOAT_EQ(sticker.aspectRatio, 2);
    EXPECT_FLOAT_EQ(sticker.width, 0.4F);
    EXPECT_FLOAT_EQ(sticker.center.x, 0.8F); // moved in to keep the picture on the paper
    EXPECT_EQ(sticker.frame, model->images().stickerEdge());
    EXPECT_FALSE(model->images().imageSpot());
    EXPECT_FALSE(model->images().importingImage());
    EXPECT_TRUE(model->images().pictures().contains(sticker.imageID));
    EXPECT_FALSE(model->hand().editing());
    // A second import while one is held changes nothing; leaving the tool commits the picture.
    QCoro::waitFor(model->images().importPicture(png(8, 8)));
    EXPECT_EQ(model->hand().activeSticker()->imageID, sticker.imageID);
    model->images().leavePictureTool();
    EXPECT_FALSE(model->hand().activeSticker());
    ASSERT_EQ(model->document().draft().pending().size(), 1U);
}

TEST_F(CanvasPicturesTest, PhotosWithoutAFrameAndFailedImports) {
    auto model = pictureModel();
    model->images().chooseImageTool(false);
    QCoro::waitFor(model->images().importPicture({1, 2, 3}));
    EXPECT_TRUE(model->images().imageFailed());
    EXPECT_FALSE(model->hand().activeSticker());
    QCoro::waitFor(model->images().importPicture(png(10, 10)));
    EXPECT_FALSE(model->images().imageFailed());
    ASSERT_TRUE(model->hand().activeSticker());
    EXPECT_FALSE(model->hand().activeSticker()->frame);
    EXPECT_FALSE(model->images().heldFrame());
    EXPECT_EQ(model->hand().activeSticker()->center, at(0.5F, 0.5F));
    // A new picture dropped from the hand leaves no file behind.
    auto imageID = model->hand().activeSticker()->imageID;
    model->hand().removeHeld();
    // The removal runs on its own, after the call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stored(imageID); }, 5000));
    EXPECT_FALSE(model->images().pictures().contains(imageID));
}

TEST_F(CanvasPicturesTest, LeavingTheToolWhileStoringDropsThePicture) {
    auto model = pictureModel();
    model->images().chooseImageTool(false);
    auto import = model->images().importPicture(png(10, 10));
    model->images().leavePictureTool();
    QCoro::waitFor(std::move(import));
    EXPECT_FALSE(model->hand().activeSticker());
    EXPECT_FALSE(model->images().importingImage());
    ASSERT_EQ(model->images().pictures().size(), 1U);
    EXPECT_FALSE(stored(model->images().pictures().begin()->first));
}

TEST_F(CanvasPicturesTest, ThePictureLimitCountsPicturesOnly) {
    auto model = pictureModel();
    auto draft = model->document().draft();
    for (int index = 0; index < 31; ++index) {
        draft = draft.add(*Sticker::make("p" + std::to_string(index), "u", "d", "img", at(0.5F, 0.5F), 0.1F,
                                         0, 1, std::nullopt, std::nullopt, std::nullopt));
    }
    draft =
        draft.add(*Sticker::make("t", "u", "d", "", at(0.5F, 0.5F), 0.1F, 0, 1,
                                 WrittenText{"x", RevisionWire::TextFont::classic, 0xFF000000, std::nullopt},
                                 std::nullopt, std::nullopt));
    model->document().replaceDraft(draft);
    EXPECT_EQ(model->images().picturesInRevision(), 31);
    model->images().chooseImageTool(false);
    EXPECT_TRUE(model->images().imageTool());
    QCoro::waitFor(model->images().importPicture(png(10, 10)));
    model->hand().commitHeld();
    EXPECT_EQ(model->images().picturesInRevision(), 32);
    model->images().leavePictureTool();
    model->images().chooseImageTool(false);
    EXPECT_TRUE(model->images().imageLimitHit());
    EXPECT_FALSE(model->images().imageTool());
}

TEST_F(CanvasPicturesTest, VisiblePicturesLoadOnceAndMissingOnesAreKept) {
    auto imported = QCoro::waitFor(store->importSticker(png(10, 10)));
    ASSERT_TRUE(imported);
    auto model = pictureModel();
    auto picture = [&](std::string id, std::string imageID) {
        return *Sticker::make(std::move(id), "u", "d", std::move(imageID), at(0.5F, 0.5F), 0.2F, 0, 1,
                              std::nullopt, std::nullopt, std::nullopt);
    };
    model->document().replaceDraft(model->document()
                                       .draft()
                                       .add(picture("a", imported->imageID))
                                       .add(picture("b", imported->imageID))
                                       .add(picture("c", "gone"))
                                       .add(picture("d", "")));
    auto revision = model->document().revision();
    QCoro::waitFor(model->images().loadVisiblePictures());
    EXPECT_EQ(model->document().revision(), revision + 1);
    EXPECT_EQ(model->images().pictures().size(), 1U);
    EXPECT_EQ(model->images().missingPictures(), IdSet{"gone"});
    EXPECT_EQ(model->images().picturesToLoad({imported->imageID, "gone", ""}), IdSet{"gone"});
}

TEST_F(CanvasPicturesTest, TheEraserTakesAPictureOnlyWhereItIsOpaque) {
    auto model = pictureModel();
    model->images().chooseImageTool(false);
    QCoro::waitFor(model->images().importPicture(png(1024, 512))); // spans 0.3 to 0.7, opaque on the left
    model->images().leavePictureTool();
    ASSERT_EQ(model->document().draft().pending().size(), 1U);
    model->tools().selectTool(DrawingTool::eraser);
    auto touch = [&](float x) {
        model->handleInput({CanvasInputEvent::begin(at(x, 0.5F)), CanvasInputEvent::end()});
    };
    touch(0.66F);
    EXPECT_EQ(model->document().draft().pending().size(), 1U);
    touch(0.34F);
    EXPECT_TRUE(model->document().draft().pending().empty());
}

TEST(PaintMarks, ClipsToThePaperAndSkipsWhatIsLeftOut) {
    auto surface = *PixelSurface::make(100, 100);
    auto stroke = *Stroke::make("s", "u", "d", DrawingTool::pen, 0xFF0000FF, 0.2F,
                                {at(0.0F, 0.5F), at(1.0F, 0.5F)}, 1, {}, {});
    auto hidden = *Stroke::make("h", "u", "d", DrawingTool::pen, 0xFF00FF00, 0.2F,
                                {at(0.5F, 0.0F), at(0.5F, 1.0F)}, 1, {}, {});
    std::vector<Mark> marks{Mark::ink(stroke), Mark::ink(hidden)};
    {
        DrawingContext context(surface);
        paintMarks(
            context, marks, {}, [](const Mark& mark) { return mark.id() != "h"; }, {20, 20, 60, 60}, 6);
    }
    auto middle = surface.pixel(50, 50); // the stroke, not the left-out one over it
    EXPECT_EQ(middle >> 24, 0xFFU);
    EXPECT_EQ((middle >> 8) & 0xFF, 0U);
    EXPECT_EQ(surface.pixel(10, 50), 0U); // outside the paper
    EXPECT_EQ(surface.pixel(50, 25), 0U); // the left-out stroke is not painted
}

} // namespace
