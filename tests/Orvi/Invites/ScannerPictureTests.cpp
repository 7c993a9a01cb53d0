#include "Orvi/DesignSystem/InvitationQR.h"
#include "Orvi/Invites/CapturedQR.h"
#include "Orvi/Invites/ScannerScreen.h"
#include "Orvi/Invites/StillPictureSession.h"
#include "OrviPlatform/Camera/CameraPreview.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace orvi;

namespace {

// A PNG of the text made by the qrencode program, at `module` pixels a module.
QImage qrencodePicture(const QTemporaryDir& folder, const QString& text, int module, int margin) {
    const QString file = folder.filePath("qrencode.png");
    QProcess encoder;
    encoder.start("qrencode",
                  {"-o", file, "-s", QString::number(module), "-m", QString::number(margin), text});
    encoder.waitForFinished(20000);
    return QImage(file);
}

QImage noisy(QImage picture) {
    picture = picture.convertToFormat(QImage::Format_Grayscale8);
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            row[x] = static_cast<uchar>(std::clamp(int(row[x]) + int(random.bounded(81)) - 40, 0, 255));
        }
    }
    return picture;
}

// Where the scanner, fed the picture in place of a camera, ends: the route it accepted, or none
// with the notice shown.
struct Outcome {
    std::optional<Route> route;
    bool notice = false;
    bool unavailable = false;
};

Outcome scan(const std::filesystem::path& file) {
    auto capture = std::make_shared<QRCapture>(std::make_shared<StillPictureSession>(file),
                                               std::make_shared<CameraThread>(QStringLiteral("app.orvi.qr")));
    ScannerController controller(
        "orvi.test", std::make_unique<CapturedQR>(capture),
        CameraPermission{[] { return CameraAccess::allowed; },
                         []() -> QCoro::Task<CameraAccess> { co_return CameraAccess::allowed; }});
    QCoro::waitFor(controller.resume(false));
    (void)QTest::qWaitFor(
        [&] { return controller.accepted() || controller.showNotOrvi() || controller.unavailable(); }, 10000);
    controller.stop();
    return {controller.accepted(), controller.showNotOrvi(), controller.unavailable()};
}

TEST(ScannerPicture, ReadsCodesOfAnotherEncoderScaledTurnedAndNoisy) {
    QTemporaryDir folder;
    const QString good = "https://orvi.test/invite/Tk-3_a.b";
    const struct {
        const char* name;
        QString text;
        std::function<QImage(QImage)> change;
        std::optional<Route> route;
    } cases[] = {
        {"plain", good, [](QImage p) { return p; }, Route::InvitePreview{"Tk-3_a.b"}},
        {"scaled", good, [](QImage p) { return p.scaled(p.size() * 2.5); }, Route::InvitePreview{"Tk-3_a.b"}},
        {"turned", good, [](QImage p) { return p.transformed(QTransform().rotate(90)); },
         Route::InvitePreview{"Tk-3_a.b"}},
        {"noisy", good, noisy, Route::InvitePreview{"Tk-3_a.b"}},
        {"a group", "HTTPS://ORVI.TEST/join/crew", [](QImage p) { return p; }, Route::JoinPreview{"crew"}},
        {"look-alike host", "https://orvi.test.example.com/invite/abc", [](QImage p) { return p; },
         std::nullopt},
        {"app scheme", "orvi://invite/abc", [](QImage p) { return p; }, std::nullopt},
        {"no link", "4006381333931", [](QImage p) { return p; }, std::nullopt},
    };
    for (const auto& c : cases) {
        const QImage made = c.change(qrencodePicture(folder, c.text, 6, 4));
        ASSERT_FALSE(made.isNull()) << c.name;
        const std::filesystem::path file = folder.filePath(QString(c.name) + ".png").toStdString();
        ASSERT_TRUE(made.save(QString::fromStdString(file.string())));
        const Outcome outcome = scan(file);
        EXPECT_EQ(outcome.route, c.route) << c.name;
        EXPECT_EQ(outcome.notice, !c.route) << c.name;
    }
}

TEST(ScannerPicture, OurOwnCodeReadsBackAsTheExactLink) {
    const QUrl link("https://orvi.test/invite/Ck2v9XqTbd0c4rS7mWzP1aLhE8uYfGnQ");
    InvitationQR view(link, false);
    const QImage grey = view.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    QVideoFrame frame(QVideoFrameFormat(grey.size(), QVideoFrameFormat::Format_Y8));
    ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
    for (int y = 0; y < grey.height(); ++y) {
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), grey.constScanLine(y), size_t(grey.width()));
    }
    frame.unmap();
    EXPECT_EQ(QRCapture::codes(frame), std::vector<std::string>{link.toString().toStdString()});
}

TEST(ScannerPicture, TheScreenShowsThePicturesOfTheCameraThatStarted) {
    QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath("scene.png").toStdString();
    QImage scene(640, 480, QImage::Format_RGB32);
    scene.fill(QColor(160, 160, 160));
    ASSERT_TRUE(scene.save(QString::fromStdString(file.string())));
    auto capture = std::make_shared<QRCapture>(std::make_shared<StillPictureSession>(file),
                                               std::make_shared<CameraThread>(QStringLiteral("app.orvi.qr")));
    auto controller = std::make_unique<ScannerController>(
        "orvi.test", std::make_unique<CapturedQR>(capture),
        CameraPermission{[] { return CameraAccess::allowed; },
                         []() -> QCoro::Task<CameraAccess> { co_return CameraAccess::allowed; }});
    ScannerScreen screen(std::move(controller), capture->session(), {[] {}, [](Route) {}, [] {}},
                         std::nullopt);
    screen.resize(390, 844);
    screen.show();
    auto* preview = screen.findChild<CameraPreview*>();
    ASSERT_NE(preview, nullptr);
    // The session's first picture reaches the preview on its own path, which can come before the
    // start's answer tells the screen which camera it is: each is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->picture().isNull(); }, 10000));
    EXPECT_EQ(preview->picture().size(), QSize(640, 480));
    EXPECT_GT(qGray(preview->picture().pixel(320, 240)), 100) << "the scene, not the black of no picture";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen.controller().device() && preview->coordinator(); }, 10000));
    EXPECT_EQ(preview->coordinator()->device, screen.controller().device()->id);
    screen.hide();
}

TEST(ScannerPicture, APictureThatCannotBeUsedLeavesTheCameraUnavailable) {
    QTemporaryDir folder;
    const std::filesystem::path garbage = folder.filePath("garbage.png").toStdString();
    std::ofstream(garbage, std::ios::binary) << "not a picture";
    EXPECT_EQ(StillPictureSession::load(garbage).error(), StillPictureSession::Error::undecodable);
    EXPECT_EQ(StillPictureSession::load(folder.filePath("missing.png").toStdString()).error(),
              StillPictureSession::Error::unreadable);
    EXPECT_TRUE(scan(garbage).unavailable);
}

} // namespace
