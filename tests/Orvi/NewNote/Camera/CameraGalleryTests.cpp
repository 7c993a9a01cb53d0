#include "TestFolders.h"
#include "tests/OrviPlatform/Camera/ScriptedCaptureSession.h"
#include "tests/Support/ScenePhoto.h"

#include "Orvi/DesignSystem/CanonicalFonts.h"
#include "Orvi/NewNote/Camera/CameraView.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QBuffer>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

// Pictures of the camera screen's viewfinder and messages, written to the build folder (gallery/)
// for people to look at.
using namespace orvi;

namespace {

std::vector<uint8_t> scenery() {
    const QImage image = orvi::testing::scenePhoto(QSize(720, 960));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "JPEG");
    return {bytes.begin(), bytes.end()};
}

struct CameraGallery : ::testing::Test {
    static void SetUpTestSuite() { CanonicalFonts::registerFonts(ResourceBundle::main()); }

    void save(CameraAccess access, std::optional<std::vector<uint8_t>> fixture, const QString& name,
              const std::function<void(CameraView&)>& then = {}) {
        QWidget window;
        auto* view = new CameraView(
            std::make_unique<CameraController>(std::make_unique<CameraCapture>(session, thread),
                                               [access] { return access; }),
            {.cancel = [] {}, .useGallery = [] {}, .captured = [](std::vector<uint8_t>) {}, .selfie = [] {}},
            std::move(fixture), &window);
        window.resize(390, 844);
        view->resize(390, 844);
        window.show();
        orvi::testing::drain(*thread);
        QCoreApplication::processEvents();
        if (then) {
            then(*view);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QDir folder(ORVI_TEST_OUTPUT_DIR);
        folder.mkpath("gallery");
        EXPECT_TRUE(view->grab().toImage().save(folder.filePath("gallery/" + name + ".png")));
    }

    std::shared_ptr<orvi::testing::ScriptedCaptureSession> session =
        std::make_shared<orvi::testing::ScriptedCaptureSession>();
    std::shared_ptr<CameraThread> thread = std::make_shared<CameraThread>();
};

} // namespace

TEST_F(CameraGallery, TheViewfinderAndTheMessages) {
    save(CameraAccess::allowed, scenery(), "camera-viewfinder");
    save(CameraAccess::allowed, scenery(), "camera-viewfinder-failed", [](CameraView& view) {
        view.setImportError("camera_use_failed");
        view.setImporting(true);
    });
    save(CameraAccess::allowed, std::nullopt, "camera-live-zoomed", [](CameraView& view) {
        view.camera().cycleFlash();
        view.camera().toggleZoom();
    });
    save(CameraAccess::notAsked, std::nullopt, "camera-access-needed");
    save(CameraAccess::denied, std::nullopt, "camera-open-settings");
    session->back.reset();
    session->front.reset();
    save(CameraAccess::allowed, std::nullopt, "camera-unavailable");
}
