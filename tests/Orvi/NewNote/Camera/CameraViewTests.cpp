#include "tests/OrviPlatform/Camera/ScriptedCaptureSession.h"

#include "Orvi/NewNote/Camera/CameraView.h"
#include "OrviPlatform/Camera/CameraPreview.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <gtest/gtest.h>

#include <cstring>

using namespace orvi;
using namespace orvi::testing;

namespace {

QString accessibleName(QWidget* widget) {
    return widget->accessibleName();
}

std::vector<uint8_t> jpegOf(QColor colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "JPEG");
    return {bytes.begin(), bytes.end()};
}

class CameraViewTest : public ::testing::Test {
  protected:
    // The screen over the scripted session, in a phone-sized window; shown unless asked not to.
    void make(CameraAccess access = CameraAccess::allowed,
              std::optional<std::vector<uint8_t>> fixture = std::nullopt, bool show = true) {
        readAccess = access;
        auto controller = std::make_unique<CameraController>(
            std::make_unique<CameraCapture>(session, thread), [this] { return readAccess; },
            [this]() -> QCoro::Task<CameraAccess> {
                ++asked;
                readAccess = askAnswer;
                co_return readAccess;
            });
        view = new CameraView(std::move(controller),
                              {.cancel = [this] { heard.push_back("cancel"); },
                               .useGallery = [this] { heard.push_back("gallery"); },
                               .captured =
                                   [this](std::vector<uint8_t> bytes) {
                                       heard.push_back("captured");
                                       photos.push_back(std::move(bytes));
                                   },
                               .selfie = [this] { heard.push_back("selfie"); },
                               .openSettings = [this] { heard.push_back("settings"); }},
                              std::move(fixture), &window);
        window.resize(390, 844);
        view->resize(390, 844);
        if (show) {
            window.show();
            view->show();
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            settle();
        }
    }
    // Lets the camera thread answer and the screen follow.
    void settle() {
        drain(*thread);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    template <class T = QWidget> T* find(const QString& id) const { return view->findChild<T*>(id); }
    void tap(const QString& id) {
        auto* button = find<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    // The title of the message shown, or none.
    std::optional<QString> messageTitle() const {
        for (auto* label : view->findChildren<QLabel*>("camera.message")) {
            if (label->isVisible()) {
                return label->text();
            }
        }
        return std::nullopt;
    }
    // A key that QTest cannot spell.
    void key(QEvent::Type type, Qt::Key which) {
        QKeyEvent event(type, which, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    void finishShot(std::vector<uint8_t> bytes) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->waitingShots() > 0; }));
        session->finishShot({std::move(bytes), std::nullopt});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->camera().step().isCapturing(); }));
        settle();
    }

    std::shared_ptr<ScriptedCaptureSession> session = std::make_shared<ScriptedCaptureSession>();
    std::shared_ptr<CameraThread> thread = std::make_shared<CameraThread>();
    QWidget window;
    CameraView* view = nullptr;
    CameraAccess readAccess = CameraAccess::allowed;
    CameraAccess askAnswer = CameraAccess::allowed;
    int asked = 0;
    std::vector<std::string> heard;
    std::vector<std::vector<uint8_t>> photos;
};

} // namespace

TEST_F(CameraViewTest, BeforeThePermissionIsReadTheAreaIsEmptyAndTheControlsTakeNothing) {
    make(CameraAccess::allowed, std::nullopt, false);
    EXPECT_EQ(find("camera.viewfinder"), nullptr);
    EXPECT_FALSE(messageTitle());
    EXPECT_FALSE(find<QAbstractButton>("camera.shutter")->isEnabled());
    EXPECT_EQ(session->starts, 0);
}

TEST_F(CameraViewTest, EachMissingPermissionSaysWhyAndOffersItsStepAndTheLibrary) {
    struct Case {
        CameraAccess access;
        std::optional<QString> action;
    };
    for (const auto& [access, action] : {Case{CameraAccess::notAsked, localized("camera_allow")},
                                         Case{CameraAccess::denied, localized("camera_open_settings")},
                                         Case{CameraAccess::restricted, std::nullopt}}) {
        make(access);
        EXPECT_EQ(messageTitle(), localized("camera_access_needed"));
        auto* allow = find<QAbstractButton>("camera.allow");
        EXPECT_EQ(allow ? std::optional(allow->text()) : std::nullopt, action);
        EXPECT_EQ(find("camera.viewfinder"), nullptr);
        EXPECT_FALSE(find<QAbstractButton>("camera.shutter")->isEnabled());
        tap("camera.gallery");
        EXPECT_EQ(heard, std::vector<std::string>{"gallery"});
        EXPECT_EQ(session->starts, 0);
        heard.clear();
        delete view;
    }
}

TEST_F(CameraViewTest, AllowingTheCameraStartsItAndARefusalOffersTheSettings) {
    make(CameraAccess::notAsked);
    askAnswer = CameraAccess::denied;
    tap("camera.allow");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(find<QAbstractButton>("camera.allow")->text(), localized("camera_open_settings"));
    tap("camera.allow");
    EXPECT_EQ(heard, std::vector<std::string>{"settings"});

    delete view;
    make(CameraAccess::notAsked);
    askAnswer = CameraAccess::allowed;
    tap("camera.allow");
    ASSERT_NE(find("camera.viewfinder"), nullptr);
    EXPECT_FALSE(messageTitle());
    EXPECT_EQ(session->starts, 1);
    EXPECT_TRUE(find<QAbstractButton>("camera.shutter")->isEnabled());
}

TEST_F(CameraViewTest, WithoutACameraTheScreenSaysSoAndOffersTheLibrary) {
    session->back.reset();
    session->front.reset();
    make();
    EXPECT_EQ(messageTitle(), localized("camera_unavailable"));
    EXPECT_EQ(find<QAbstractButton>("camera.allow"), nullptr);
    EXPECT_FALSE(find<QAbstractButton>("camera.shutter")->isEnabled());
    tap("camera.back");
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(heard, (std::vector<std::string>{"cancel", "cancel"}));
    // Assistive technologies meet the screen as a named dialog, and its message as what it says.
    QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(view);
    EXPECT_EQ(screen->role(), QAccessible::Dialog);
    EXPECT_EQ(screen->text(QAccessible::Name), localized("new_note_take_photo"));
    QWidget* message = find<QLabel>("camera.message")->parentWidget();
    EXPECT_EQ(message->accessibleName(), localized("camera_unavailable"));
}

TEST_F(CameraViewTest, AShotGoesToTheCallerAndTheFrontCameraTellsOfASelfieFirst) {
    make();
    ASSERT_NE(find("camera.viewfinder"), nullptr);
    tap("camera.shutter");
    finishShot(jpegOf(Qt::red));
    EXPECT_EQ(heard, std::vector<std::string>{"captured"});

    tap("camera.switch");
    EXPECT_TRUE(view->camera().front());
    tap("camera.shutter");
    finishShot(jpegOf(Qt::blue));
    EXPECT_EQ(heard, (std::vector<std::string>{"captured", "selfie", "captured"}));
    EXPECT_EQ(photos.size(), 2u);
}

TEST_F(CameraViewTest, AButtonAndAKeyPressedTogetherTakeOnePhoto) {
    make();
    tap("camera.shutter");
    key(QEvent::KeyPress, Qt::Key_VolumeUp);
    key(QEvent::KeyRelease, Qt::Key_VolumeUp);
    settle();
    finishShot(jpegOf(Qt::red));
    EXPECT_EQ(session->calls.size(), 1u);
    EXPECT_EQ(heard, std::vector<std::string>{"captured"});

    // The key alone shoots on its release; a press whose focus moves first is cancelled.
    key(QEvent::KeyPress, Qt::Key_Camera);
    settle();
    EXPECT_EQ(session->calls.size(), 1u);
    key(QEvent::KeyRelease, Qt::Key_Camera);
    finishShot(jpegOf(Qt::red));
    EXPECT_EQ(session->calls.size(), 2u);

    find<QAbstractButton>("camera.back")->setFocus();
    key(QEvent::KeyPress, Qt::Key_VolumeDown);
    find<QAbstractButton>("camera.shutter")->setFocus();
    key(QEvent::KeyRelease, Qt::Key_VolumeDown);
    settle();
    EXPECT_EQ(session->calls.size(), 2u);
}

TEST_F(CameraViewTest, WhileThePhotoIsAddedTheShutterSpinsAndTakesNothingButTheBubblesWork) {
    make();
    view->setImporting(true);
    auto* shutter = find<QAbstractButton>("camera.shutter");
    EXPECT_FALSE(shutter->isEnabled());
    EXPECT_EQ(accessibleName(shutter), localized("camera_adding_photo"));
    EXPECT_FALSE(find<QAbstractButton>("camera.switch")->isEnabled());
    key(QEvent::KeyPress, Qt::Key_Camera);
    key(QEvent::KeyRelease, Qt::Key_Camera);
    settle();
    EXPECT_TRUE(session->calls.empty());
    tap("camera.flash");
    EXPECT_EQ(view->camera().flash(), CameraFlash::automatic);
    tap("camera.zoom");
    EXPECT_EQ(view->camera().zoom(), 2);
    EXPECT_EQ(accessibleName(find<QAbstractButton>("camera.zoom")), localizedFormat("camera_zoom", {"2×"}));
}

TEST_F(CameraViewTest, AnImportFailureShowsTheBannerUntilTheNextShot) {
    make();
    view->setImportError("new_note_failure_photo");
    EXPECT_EQ(messageTitle(), localized("camera_use_failed"));
    tap("camera.shutter");
    finishShot(jpegOf(Qt::red));
    // The caller still holds its failure.
    EXPECT_EQ(messageTitle(), localized("new_note_failure_photo"));
    view->setImportError(std::nullopt);
    EXPECT_FALSE(messageTitle());
}

TEST_F(CameraViewTest, TheCameraStopsWhenTheAppGoesBackAndStartsWhenItComesToTheFront) {
    make();
    ASSERT_TRUE(session->running);
    // The window's own phases may have come and gone while it showed; count from here.
    const int starts = session->starts;
    view->scenePhaseChanged(ScenePhase::inactive);
    settle();
    EXPECT_FALSE(session->running);
    view->scenePhaseChanged(ScenePhase::active);
    settle();
    EXPECT_TRUE(session->running);
    EXPECT_EQ(session->starts, starts + 1);
    window.hide();
    settle();
    EXPECT_FALSE(session->running);
}

TEST_F(CameraViewTest, TheViewfinderShowsTheFramesAndTheDeviceGetsACoordinatorOnce) {
    make();
    auto* preview = view->findChild<CameraPreview*>();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->coordinator());
    EXPECT_EQ(preview->coordinator()->device, "back");
    QImage red(32, 24, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVideoFrame frame(QVideoFrameFormat(red.size(), QVideoFrameFormat::Format_BGRA8888));
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    for (int y = 0; y < red.height(); ++y) {
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), red.constScanLine(y), size_t(red.width()) * 4);
    }
    frame.unmap();
    session->pictures.push(frame);
    settle();
    EXPECT_EQ(preview->picture().pixelColor(16, 12), QColor(Qt::red));
    // A shot with the preview's coordinator is level at 0 degrees.
    tap("camera.shutter");
    finishShot(jpegOf(Qt::red));
    EXPECT_EQ(session->calls.back().rotation, 0);
}

TEST_F(CameraViewTest, AFixtureStandsInForTheCamera) {
    const auto fixture = jpegOf(Qt::green);
    make(CameraAccess::denied, fixture);
    EXPECT_EQ(session->starts, 0);
    ASSERT_NE(find("camera.viewfinder"), nullptr);
    EXPECT_NE(find("camera.flash"), nullptr);
    EXPECT_EQ(find("camera.zoom"), nullptr);
    EXPECT_FALSE(find("camera.switch")->isVisible());
    tap("camera.shutter");
    EXPECT_EQ(photos, std::vector<std::vector<uint8_t>>{fixture});
}
