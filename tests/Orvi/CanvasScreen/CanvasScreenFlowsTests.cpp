#include "tests/Orvi/CanvasScreen/ScreenTesting.h"

using namespace orvi;
using namespace orvi::testing;
using namespace std::chrono_literals;

namespace {

class ColourTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        makeScreen();
        open();
    }
    std::vector<uint32_t> recent() { return state->book().recent(); }
};

TEST_F(ColourTest, AMissingBoxOrBorderStartsWhiteAndTheyAreAppliedOpaque) {
    EXPECT_EQ(state->currentColour(ColourTarget::box), 0xFFFFFFFFU);
    EXPECT_EQ(state->currentColour(ColourTarget::border), 0xFFFFFFFFU);
    state->applyColour(0x00123456, ColourTarget::box);
    EXPECT_EQ(model().text().currentTextStyle().backgroundARGB, 0xFF123456U);
    state->applyColour(0x00654321, ColourTarget::border);
    EXPECT_EQ(model().images().currentImageFrame().argb, 0xFF654321U);
    state->applyColour(0x80112233, ColourTarget::ink);
    EXPECT_EQ(model().tools().colorARGB(), 0x80112233U);
    state->applyColour(0x40112233, ColourTarget::text);
    EXPECT_EQ(model().text().currentTextStyle().textARGB, 0x40112233U);
}

TEST_F(ColourTest, TheRecentColoursTakeAConfirmedOrLastPreviewedColourOnce) {
    const uint32_t start = model().tools().colorARGB();
    state->openColourSheet(ColourTarget::ink);
    ASSERT_TRUE(state->picking());
    EXPECT_EQ(state->picking()->start, start);
    state->colourSheetDismissed(); // swiped away unchanged
    EXPECT_TRUE(recent().empty());

    state->openColourSheet(ColourTarget::ink);
    state->previewColour(0xFF0000FF);
    state->previewColour(0xFF00FF00);
    EXPECT_EQ(model().tools().colorARGB(), 0xFF00FF00U);
    state->colourSheetDismissed();
    EXPECT_EQ(recent(), std::vector<uint32_t>{0xFF00FF00});
    EXPECT_EQ(model().tools().colorARGB(), 0xFF00FF00U); // nothing is reverted

    state->openColourSheet(ColourTarget::ink);
    state->previewColour(0xFFFF0000);
    state->confirmColour(0xFFAA0000);
    EXPECT_FALSE(state->picking());
    state->colourSheetDismissed(); // the dismissal that follows done
    EXPECT_EQ(recent(), (std::vector<uint32_t>{0xFFAA0000, 0xFF00FF00}));
    EXPECT_EQ(model().tools().colorARGB(), 0xFFAA0000U);
}

TEST_F(ColourTest, PickingFromTheDrawingRestoresTheStartAndASampleReplacesItUnremembered) {
    state->openColourSheet(ColourTarget::ink);
    const uint32_t start = model().tools().colorARGB();
    state->previewColour(0xFF0000FF);
    state->pickFromDrawing();
    EXPECT_EQ(model().tools().colorARGB(), start);
    EXPECT_EQ(state->sampling(), ColourTarget::ink);
    EXPECT_FALSE(state->picking());
    state->colourSheetDismissed();
    EXPECT_TRUE(recent().empty());
    state->applySample(0xFF336699);
    EXPECT_EQ(model().tools().colorARGB(), 0xFF336699U);
    EXPECT_FALSE(state->sampling());
    EXPECT_TRUE(recent().empty());

    state->openColourSheet(ColourTarget::ink);
    state->previewColour(0xFF0000FF);
    state->pickFromDrawing();
    state->cancelSampling();
    EXPECT_EQ(model().tools().colorARGB(), 0xFF336699U);
    EXPECT_FALSE(state->sampling());
}

TEST_F(ColourTest, OnlyTheGlitterInkGivesTheSheetItsColours) {
    model().tools().selectTool(DrawingTool::glitter);
    model().tools().toggleGlitterColour(0xFF00FF00);
    state->openColourSheet(ColourTarget::ink);
    EXPECT_EQ(state->sheetMultiColours(), model().tools().glitterColors());
    EXPECT_FALSE(state->sheetMultiColours().empty());
    state->colourSheetDismissed();
    state->openColourSheet(ColourTarget::text);
    EXPECT_TRUE(state->sheetMultiColours().empty());
    state->colourSheetDismissed();
    model().tools().selectTool(DrawingTool::pen);
    state->openColourSheet(ColourTarget::ink);
    EXPECT_TRUE(state->sheetMultiColours().empty());
}

class CommentsTest : public ScreenTest {};

TEST_F(CommentsTest, TheButtonNeedsAStoreAndForAScratchDrawingANote) {
    makeScreen();
    EXPECT_FALSE(state->showsCommentsButton());
    makeScreen({.poster = poster, .comments = commentStore()});
    EXPECT_TRUE(state->showsCommentsButton());
    makeScreenFor(makeModel(CanvasTarget::scratch(), {.comments = commentStore()}));
    EXPECT_FALSE(state->showsCommentsButton());
}

TEST_F(CommentsTest, TheButtonClosesTheFanOpensTheAreaAfterOneLayoutAndClosingRemovesItAfterTheAnimation) {
    makeScreen({.poster = poster, .comments = commentStore()});
    open();
    state->flipFan();
    state->commentsButtonTapped();
    EXPECT_FALSE(state->fanOpen());
    EXPECT_TRUE(model().comments().commentsOpen());
    EXPECT_TRUE(state->commentsPresent());
    EXPECT_FALSE(state->commentsExpanded());
    QCoreApplication::processEvents();
    EXPECT_TRUE(state->commentsExpanded());
    model().comments().closeComments();
    EXPECT_FALSE(state->commentsExpanded());
    EXPECT_TRUE(state->commentsPresent());
    animations.advance(240);
    EXPECT_FALSE(state->commentsPresent());
}

class PictureTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        makeScreen({.poster = poster, .pictureStore = std::make_shared<StoredCanvasPictures>(*files)});
        open();
    }
    // The picture tool chose a spot and asks for an image.
    void askForPicture(bool sticker) {
        model().images().chooseImageTool(sticker);
        ASSERT_TRUE(model().hand().placingTap({0.5F, 0.5F}));
        state->pickImage();
    }
};

TEST_F(PictureTest, APickedPictureIsAddedAtTheSpot) {
    picker->answer = {PhotoPick::Outcome::loaded, pngBytes()};
    askForPicture(false);
    EXPECT_EQ(picker->presented, 1);
    EXPECT_FALSE(state->pictureIsSticker());
    waitUntil([&] { return model().hand().activeSticker().has_value(); });
    EXPECT_FALSE(state->loadingCutPicture());
    EXPECT_FALSE(state->choosingPicture());
    EXPECT_FALSE(model().images().imageFailed());
}

TEST_F(PictureTest, ALiveCanvasTellsItsRoomBeforeAskingForAPictureOrASticker) {
    auto live = std::make_shared<RecordedLive>();
    makeScreen(
        {.poster = poster, .pictureStore = std::make_shared<StoredCanvasPictures>(*files), .live = live});
    open();
    for (bool sticker : {false, true}) {
        live->calls.clear();
        const int presented = picker->presented;
        askForPicture(sticker);
        EXPECT_EQ(live->calls, std::vector<std::string>{"step out"}) << sticker;
        EXPECT_EQ(picker->presented - presented, sticker ? 0 : 1);
    }
}

TEST_F(PictureTest, NothingPickedDropsTheSpotAndAnUnreadableFileFailsVisibly) {
    picker->answer = {};
    askForPicture(false);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().images().imageSpot());
    EXPECT_FALSE(model().images().imageFailed());

    for (const PhotoPick& unreadable : {PhotoPick{PhotoPick::Outcome::unreadable, {}},
                                        PhotoPick{PhotoPick::Outcome::loaded, "not an image"}}) {
        picker->answer = unreadable;
        askForPicture(false);
        QCoreApplication::processEvents();
        EXPECT_TRUE(model().images().imageFailed());
        EXPECT_FALSE(model().images().imageSpot());
        EXPECT_FALSE(model().hand().activeSticker());
        model().images().dismissImageFailed();
    }
}

TEST_F(PictureTest, AStickerComesFromTheLibraryOrIsCutFromAPickedPhoto) {
    askForPicture(true);
    EXPECT_TRUE(state->stickerLibraryOpen());
    EXPECT_TRUE(state->pictureIsSticker());
    EXPECT_EQ(picker->presented, 0);
    // Swiped away without asking for a photo: no picker.
    state->stickerLibraryDismissed();
    EXPECT_EQ(picker->presented, 0);

    picker->answer = {PhotoPick::Outcome::loaded, pngBytes()};
    askForPicture(true);
    state->stickerLibraryCreate();
    EXPECT_FALSE(state->stickerLibraryOpen());
    EXPECT_TRUE(state->libraryChoosePhoto());
    state->stickerLibraryDismissed();
    EXPECT_EQ(picker->presented, 1);
    ASSERT_TRUE(state->stickerCutData());
    EXPECT_FALSE(state->loadingCutPicture());
    QCoreApplication::processEvents();
    EXPECT_TRUE(model().images().imageSpot()); // the cut screen is up: the spot stays
    state->stickerCutCancelled();
    EXPECT_FALSE(state->stickerCutData());
    EXPECT_FALSE(model().images().imageSpot());
}

TEST_F(PictureTest, ThePlainPictureToolTakesAPictureAgainAfterAStickerWasAskedFor) {
    askForPicture(true);
    state->stickerLibraryCreate();
    picker->answer = {};
    state->stickerLibraryDismissed();
    EXPECT_TRUE(state->pictureIsSticker());
    picker->answer = {PhotoPick::Outcome::loaded, pngBytes()};
    askForPicture(false);
    EXPECT_FALSE(state->pictureIsSticker());
    EXPECT_FALSE(state->stickerCutData());
    waitUntil([&] { return model().hand().activeSticker().has_value(); });
}

TEST_F(ScreenTest, WithoutAPhotoStoreTheChooserOffersNoPhotosAndTheCameraGivesWayToTheLibrary) {
    makeScreen();
    EXPECT_FALSE(state->chooserOffersPhotos());
    state->chooserTakePhoto();
    EXPECT_FALSE(model().starts().askingPhoto());
    model().starts().setAskingPhoto(CanvasStarts::PhotoSource::camera);
    picker->answer = {PhotoPick::Outcome::unreadable, {}};
    state->cameraUseGallery();
    EXPECT_EQ(picker->presented, 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(model().starts().askingPhoto());
    EXPECT_EQ(model().starts().photoError(), "camera_use_failed");
    state->cameraSelfie();
    EXPECT_EQ(usage->counters["selfie_starts"], 1);
}

} // namespace
