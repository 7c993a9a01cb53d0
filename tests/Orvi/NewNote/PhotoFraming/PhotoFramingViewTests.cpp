#include "Orvi/DesignSystem/SurfaceImage.h"
#include "Orvi/NewNote/PhotoFraming/BorderControls.h"
#include "Orvi/NewNote/PhotoFraming/FramedPreview.h"
#include "Orvi/NewNote/PhotoFraming/PhotoFramingView.h"
#include "Orvi/Tools/ColourBook.h"
#include "Orvi/Tools/FanBubbles.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Tools/ToolsTesting.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;
using FrameStyle = RevisionWire::FrameStyle;

namespace {

class FramingViewTest : public ::testing::Test {
  protected:
    void TearDown() override {
        window.reset();
        pool.waitForDone();
        settle();
    }
    PhotoFramingView& make(bool borders, bool fromCamera = false, bool withBook = true) {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        const auto path = folder.filePath("photo.jpg");
        EXPECT_TRUE(image.save(path, "JPG"));
        view = new PhotoFramingView(
            {.photo = {"p", 400, 300, false},
             .file = path.toStdString(),
             .aspect = {3, 4},
             .borders = borders,
             .book = withBook ? &book : nullptr,
             .fromCamera = fromCamera},
            {.cancel = [this] { ++cancels; }, .use = [this](PhotoCrop crop) { used.push_back(crop); }}, pool);
        window = std::make_unique<Window>(view, 390, 844);
        view->resize(390, 844);
        settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->model().shownImage() != nullptr; }));
        return *view;
    }
    template <class T = QAbstractButton> T* find(const QString& id) const {
        auto* found = view->findChild<T*>(id);
        EXPECT_NE(found, nullptr) << id.toStdString();
        return found;
    }
    void tap(const QString& id) const {
        QTest::mouseClick(find(id), Qt::LeftButton, {}, find(id)->rect().center());
    }
    QImage area() const { return find<QWidget>("photo-framing.photo")->grab().toImage(); }

    QTemporaryDir folder;
    QThreadPool pool;
    ColourBook book{std::nullopt};
    PhotoFramingView* view = nullptr;
    std::unique_ptr<Window> window;
    int cancels = 0;
    std::vector<PhotoCrop> used;
};

} // namespace

TEST_F(FramingViewTest, WithoutBordersTheButtonRowAloneUsesAFramelessCrop) {
    make(false);
    EXPECT_EQ(view->findChild<BorderControls*>(), nullptr);
    EXPECT_EQ(find("photo-framing.cancel")->accessibleName(), localized("new_note_choose_photo"));
    // The photo fills the canvas window: its centre is the photo's blue.
    const QImage picture = area();
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2).blue() > 200, true);
    tap("photo-framing.use");
    tap("photo-framing.cancel");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].frame, std::nullopt);
    EXPECT_EQ(cancels, 1);
}

TEST_F(FramingViewTest, BackAndEscapeCancelAndTheScreenIsOneNamedDialog) {
    make(true);
    EXPECT_EQ(find("photo-framing.back")->accessibleName(), localized("common_back"));
    tap("photo-framing.back");
    QTest::keyClick(&window->root, Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);
    QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->role(), QAccessible::Dialog);
    EXPECT_EQ(screen->text(QAccessible::Name), localized("crop_title"));

    // While the photo is stored neither leaves.
    view->model().setBusy(true);
    settle();
    tap("photo-framing.back");
    QTest::keyClick(&window->root, Qt::Key_Escape);
    EXPECT_EQ(cancels, 2);
}

TEST_F(FramingViewTest, ABorderChosenInTheStripFramesThePreviewAndTheCrop) {
    make(true, true);
    EXPECT_EQ(find("photo-framing.cancel")->accessibleName(), localized("camera_retake"));
    EXPECT_TRUE(accessibility::isSelected(find("fan.frame-style.none")));
    tap("photo-framing.border-colour.ffe8a0bf");
    settle();
    EXPECT_TRUE(accessibility::isSelected(find("fan.frame-style.plain")));
    // The border is drawn at the window's edge, pink over the photo's blue.
    const QImage picture = area();
    const QRectF window = PhotoFramingModel::canvasRect(picture.size(), {3, 4});
    const QColor edge = picture.pixelColor(int(window.center().x()), int(window.top()) + 2);
    EXPECT_GT(edge.red(), 200);
    EXPECT_GT(picture.pixelColor(int(window.center().x()), int(window.center().y())).blue(), 200);
    tap("fan.frame-style.polaroid");
    tap("photo-framing.use");
    ASSERT_EQ(used.size(), 1u);
    ASSERT_TRUE(used[0].frame.has_value());
    EXPECT_EQ(used[0].frame->argb, 0xFFE8A0BFu);
    EXPECT_EQ(used[0].frame->style, FrameStyle::polaroid);
}

TEST_F(FramingViewTest, WhileBusyTheSpinnerShowsAndNothingReacts) {
    make(true);
    view->model().setBusy(true);
    view->model().setError("camera_use_failed");
    settle();
    EXPECT_TRUE(find<QWidget>("photo-framing.error")->isVisible());
    EXPECT_EQ(find<QWidget>("photo-framing.error")->accessibleName(), localized("camera_use_failed"));
    for (const auto* id : {"photo-framing.use", "photo-framing.cancel", "photo-framing.rotate",
                           "photo-framing.border-colour.ffffffff", "fan.frame-style.stamp"}) {
        tap(id);
    }
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(view->model().borderControls().argb, std::nullopt);
    EXPECT_EQ(view->model().quarterTurns(), 0);
}

TEST_F(FramingViewTest, RotateHidesThePhotoUntilItsTurnedOneIsLoaded) {
    make(false);
    tap("photo-framing.rotate");
    EXPECT_EQ(view->model().shownImage(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->model().shownImage() != nullptr; }));
    EXPECT_EQ(view->model().shownImage()->width(), 300);
}

// The photo area painted at `ratio` device pixels a point.
QImage paintedArea(PhotoFramingView& screen, double ratio) {
    auto* area = screen.findChild<QWidget*>("photo-framing.photo");
    QImage image(area->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    area->render(&image);
    return image;
}

// Fine slanting stripes on a square photo of 2048 pixels a side, large enough to be halved before
// it is drawn: any resample too many, or any photo or surface kept from an earlier paint that no
// longer fits, shows.
QString stripedPhoto(const QTemporaryDir& folder) {
    QImage stripes(2048, 2048, QImage::Format_RGB32);
    for (int y = 0; y < stripes.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(stripes.scanLine(y));
        for (int x = 0; x < stripes.width(); ++x) {
            row[x] = (x + 2 * y) % 7 < 3 ? qRgb(240, 40, 40) : qRgb(20, 60, 200);
        }
    }
    const auto path = folder.filePath("stripes.png");
    EXPECT_TRUE(stripes.save(path, "PNG"));
    return path;
}

TEST_F(FramingViewTest, TheFramedWindowIsShownPixelForPixel) {
    // The window of a phone-sized screen does not begin on a whole pixel: drawn there, a window of
    // whole pixels would be resampled once more.
    PhotoFramingView& screen = *new PhotoFramingView({.photo = {"p", 2048, 2048, false},
                                                      .file = stripedPhoto(folder).toStdString(),
                                                      .aspect = {3, 4},
                                                      .borders = true},
                                                     {.cancel = [] {}, .use = [](PhotoCrop) {}}, pool);
    window = std::make_unique<Window>(&screen, 390, 844);
    screen.resize(390, 844);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.model().shownImage() != nullptr; }));
    screen.model().pickStyle(FrameStyle::polaroid);
    const QSizeF size = screen.findChild<QWidget*>("photo-framing.photo")->size();
    const QRectF shown = PhotoFramingModel::canvasRect(size, screen.model().inputs().aspect);
    for (const double ratio : {1.0, 2.0, 1.5}) {
        FramedPreview preview;
        const PixelSurface* framed = preview.paint(screen.model().shownImage(), screen.model().currentCrop(),
                                                   *screen.model().currentFrame(), shown, ratio);
        ASSERT_NE(framed, nullptr);
        const QImage expected = surfaceView(*framed).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QPoint corner = (FramedPreview::corner(shown, ratio) * ratio).toPoint();
        // The middle ninth of the window, clear of the grid around it.
        const QSize third = (shown.size() * ratio / 3).toSize();
        const QRect ninth = QRect(QPoint(third.width(), third.height()), third).adjusted(3, 3, -3, -3);
        EXPECT_EQ(paintedArea(screen, ratio).copy(ninth.translated(corner)), expected.copy(ninth)) << ratio;
    }
}

TEST_F(FramingViewTest, AFramedPaintAfterOthersIsThatOfAFreshScreen) {
    const QString path = stripedPhoto(folder);
    std::vector<std::unique_ptr<Window>> windows;
    const auto open = [&] {
        auto* screen = new PhotoFramingView({.photo = {"p", 2048, 2048, false},
                                             .file = path.toStdString(),
                                             .aspect = {3, 4},
                                             .borders = true},
                                            {.cancel = [] {}, .use = [](PhotoCrop) {}}, pool);
        windows.push_back(std::make_unique<Window>(screen, 390, 844));
        screen->resize(390, 844);
        settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->model().shownImage() != nullptr; }));
        screen->model().pickStyle(FrameStyle::polaroid);
        return screen;
    };
    PhotoFramingView& dragged = *open();
    const QSizeF area = dragged.findChild<QWidget*>("photo-framing.photo")->size();
    for (const double ratio : {1.0, 2.0}) {
        for (const QPointF step : {QPointF(3.3, 2.1), QPointF(-7.7, 5.25), QPointF(-12.1, -9.9)}) {
            dragged.model().drag(step, area);
            (void)paintedArea(dragged, ratio);
        }
    }
    dragged.model().endGesture();
    PhotoFramingView& fresh = *open();
    fresh.model().drag({-12.1, -9.9}, area);
    fresh.model().endGesture();
    EXPECT_EQ(paintedArea(dragged, 2), paintedArea(fresh, 2));
    EXPECT_EQ(paintedArea(dragged, 1), paintedArea(fresh, 1));

    // Turned, the photo is another of the same size: nothing of the first may stay.
    dragged.model().rotate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dragged.model().shownImage() != nullptr; }));
    PhotoFramingView& turned = *open();
    turned.model().drag({-12.1, -9.9}, area);
    turned.model().endGesture();
    turned.model().rotate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return turned.model().shownImage() != nullptr; }));
    EXPECT_EQ(paintedArea(dragged, 1), paintedArea(turned, 1));
}

TEST(BorderControlsView, ItShowsTheValuesItIsGivenAndReportsChoices) {
    std::vector<std::string> picks;
    std::vector<float> widths;
    auto* strip = new BorderControls(
        {.pickStyle =
             [&](std::optional<FrameStyle> style) { picks.push_back(BorderControlsModel::bubbleID(style)); },
         .pickColour =
             [&](uint32_t colour) { picks.push_back(BorderControlsModel::swatchIdentifier(colour)); },
         .pickCustom = [&] { picks.push_back("custom"); },
         .setWidth = [&](float width) { widths.push_back(width); }},
        nullptr);
    Window window(strip, 390, 400);
    strip->resize(390, strip->sizeHint().height());
    strip->show({.argb = 0xFF336699, .width = 0.05f, .offersCustom = true});
    settle();
    auto* custom = strip->findChild<QWidget*>("photo-framing.border-colour.custom");
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(accessibility::isSelected(custom));
    QTest::mouseClick(custom, Qt::LeftButton, {}, custom->rect().center());
    auto* none = strip->findChild<QAbstractButton*>("fan.frame-style.none");
    QTest::mouseClick(none, Qt::LeftButton, {}, none->rect().center());
    EXPECT_EQ(picks, (std::vector<std::string>{"custom", "none"}));
    // Stepping the slider from 0.05 (at 0.3) moves by a tenth of the span.
    auto* slider = strip->findChild<QWidget*>("photo-framing.border-width");
    ASSERT_TRUE(accessibility::perform(slider, QAccessibleActionInterface::increaseAction()));
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_NEAR(widths[0], 0.06f, 1e-5);

    // Without a border the slider rests; without the custom action no rainbow shows.
    auto* plain = new BorderControls(
        {.pickStyle = [](auto) {}, .pickColour = [](uint32_t) {}, .setWidth = [](float) {}}, nullptr);
    Window other(plain, 390, 400);
    plain->resize(390, plain->sizeHint().height());
    plain->show({.style = FrameStyle::outline, .argb = 0xFFFFFFFF, .offersCustom = true});
    settle();
    EXPECT_EQ(plain->findChild<QWidget*>("photo-framing.border-colour.custom"), nullptr);
    for (const auto* id : {"fan.frame-style.none", "fan.frame-style.plain", "fan.frame-style.polaroid",
                           "fan.frame-style.stamp"}) {
        EXPECT_FALSE(accessibility::isSelected(plain->findChild<QWidget*>(id))) << id;
    }
    plain->show({});
    settle();
    EXPECT_FALSE(plain->findChild<QWidget*>("photo-framing.border-width")->isEnabled());
}
