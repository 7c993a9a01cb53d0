#include "OrviPlatform/Barcode/QRCapture.h"

#include "tests/OrviPlatform/Barcode/QRFrames.h"
#include "tests/OrviPlatform/Camera/ScriptedCaptureSession.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QThread>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace orvi;
using namespace orvi::testing;
using Format = QVideoFrameFormat::PixelFormat;

namespace {

const std::string firstLink = "https://orvi.app/i/4f1c9e2a";
const std::string secondLink = "https://orvi.app/i/77aa01bc";

QImage twoCodes() {
    return qrScene({1280, 720}, {qrPicture(firstLink, 6), qrPicture(secondLink, 6)});
}

class QRCaptureTest : public ::testing::Test {
  protected:
    // The codes delivered so far and whether each came on the reader's thread.
    struct Heard {
        std::mutex mutex;
        std::vector<std::string> codes;
        bool offThread = false;
    };

    std::optional<QRCapture::Started> start() {
        return QCoro::waitFor(capture.start([heard = heard](const std::string& code) {
            std::lock_guard lock(heard->mutex);
            heard->codes.push_back(code);
            heard->offThread |= QThread::currentThread()->objectName() != "app.orvi.qr";
        }));
    }
    std::vector<std::string> codesHeard() {
        drain(*thread);
        std::lock_guard lock(heard->mutex);
        return heard->codes;
    }
    // Pushes the picture; the reader looks at it before the drain's marker.
    std::vector<std::string> show(const QImage& picture) {
        session->pictures.push(frameOf(picture, Format::Format_Y8));
        return codesHeard();
    }

    std::shared_ptr<ScriptedCaptureSession> session = std::make_shared<ScriptedCaptureSession>();
    std::shared_ptr<CameraThread> thread = std::make_shared<CameraThread>(QStringLiteral("app.orvi.qr"));
    QRCapture capture{session, thread};
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
};

} // namespace

TEST(QRCaptureCodes, EveryFrameLayoutIsReadFromItsLuminance) {
    const QImage scene = twoCodes();
    for (const auto format : {Format::Format_Y8, Format::Format_NV12, Format::Format_YUV420P,
                              Format::Format_YUYV, Format::Format_UYVY, Format::Format_ARGB8888,
                              Format::Format_BGRA8888, Format::Format_RGBA8888, Format::Format_XBGR8888}) {
        auto codes = QRCapture::codes(frameOf(scene, format));
        std::ranges::sort(codes);
        EXPECT_EQ(codes, (std::vector{firstLink, secondLink})) << "pixel format " << int(format);
    }
}

TEST(QRCaptureCodes, WhatIsNotATextCodeGivesNothing) {
    const std::vector<uint8_t> binary{0x00, 0x9f, 0xff, 0x01, 0xfe, 0x80, 0x00, 0x07};
    const QImage scene = qrScene({640, 480}, {qrPicture(binary, 6)});
    // ZXing itself sees the code, as bytes.
    const auto seen =
        ZXing::ReadBarcodes(ZXing::ImageView(scene.constBits(), scene.width(), scene.height(),
                                             ZXing::ImageFormat::Lum, int(scene.bytesPerLine())));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].contentType(), ZXing::ContentType::Binary);
    EXPECT_TRUE(QRCapture::codes(frameOf(scene, Format::Format_Y8)).empty());
    EXPECT_TRUE(QRCapture::codes(frameOf(qrScene({640, 480}, {}), Format::Format_Y8)).empty());
    EXPECT_TRUE(QRCapture::codes(QVideoFrame()).empty());
    // A layout without a luminance plane or colour words is not guessed at.
    EXPECT_TRUE(QRCapture::codes(QVideoFrame(QVideoFrameFormat({64, 64}, Format::Format_P010))).empty());
}

TEST_F(QRCaptureTest, OnlyTheBackCameraIsUsedAndAFailedStartTriesEverythingAgain) {
    session->back.reset();
    EXPECT_FALSE(start());
    EXPECT_EQ(session->configurations, 0);
    EXPECT_TRUE(session->inputs.empty());

    session->back = CaptureSession::Device{"back", CaptureSession::Position::back, false, 1, 4, true};
    session->unaddable = "back";
    EXPECT_FALSE(start());
    EXPECT_EQ(session->commits, 1);
    EXPECT_TRUE(session->inputs.empty());
    EXPECT_EQ(session->outputs, 0);

    session->unaddable.clear();
    const auto started = start();
    ASSERT_TRUE(started);
    EXPECT_EQ(started->device.id, "back");
    EXPECT_TRUE(started->hasTorch);
    EXPECT_EQ(session->inputs.size(), 1u);
    EXPECT_EQ(session->outputs, 1);
}

TEST_F(QRCaptureTest, ASessionThatWillNotRunKeepsItsConfigurationForTheNextStart) {
    session->runs = false;
    EXPECT_FALSE(start());
    session->runs = true;
    ASSERT_TRUE(start());
    EXPECT_EQ(session->configurations, 1);
    EXPECT_EQ(session->starts, 2);
    EXPECT_EQ(session->inputs.size(), 1u);
}

TEST_F(QRCaptureTest, ARunningStartAnswersAtOnceAndAStopLetsTheNextStartRunItAgain) {
    const auto first = start();
    const auto second = start();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->device, second->device);
    EXPECT_EQ(session->starts, 1);

    capture.stop();
    ASSERT_TRUE(start());
    EXPECT_EQ(session->starts, 2);
    EXPECT_EQ(session->stops, 1);
    EXPECT_EQ(session->configurations, 1);
    EXPECT_EQ(session->inputs.size(), 1u);
}

TEST_F(QRCaptureTest, ACameraThatFailsOnItsOwnIsToldToTheLatestStartOnTheReaderThread) {
    auto told = std::make_shared<std::atomic<int>>(0);
    auto offThread = std::make_shared<std::atomic<bool>>(false);
    const auto listen = [&](int weight) {
        return [told, offThread, weight] {
            *told += weight;
            *offThread = *offThread || QThread::currentThread()->objectName() != "app.orvi.qr";
        };
    };
    ASSERT_TRUE(QCoro::waitFor(capture.start([](const std::string&) {}, listen(1))));
    ASSERT_TRUE(QCoro::waitFor(capture.start([](const std::string&) {}, listen(10))));
    thread->post([session = session] { session->failRunning(); });
    drain(*thread);
    EXPECT_EQ(*told, 10);
    EXPECT_FALSE(*offThread);
    // Started again, the camera runs as before.
    ASSERT_TRUE(start());
    EXPECT_EQ(session->starts, 2);
}

TEST_F(QRCaptureTest, EachCodeInEachFrameReachesTheLatestCallbackOnTheReaderThread) {
    EXPECT_TRUE(show(twoCodes()).empty()); // not started yet
    ASSERT_TRUE(start());
    auto codes = show(twoCodes());
    std::ranges::sort(codes);
    EXPECT_EQ(codes, (std::vector{firstLink, secondLink}));
    // The same code again is delivered again; telling repeats apart is the receiver's work.
    EXPECT_EQ(show(qrScene({640, 480}, {qrPicture(firstLink, 5)})).size(), 3u);
    EXPECT_EQ(show(qrScene({640, 480}, {})).size(), 3u);
    EXPECT_FALSE(heard->offThread);

    capture.stop();
    drain(*thread);
    EXPECT_EQ(show(twoCodes()).size(), 3u);
}

TEST_F(QRCaptureTest, TheTorchFollowsTheStartedCameraAndGoesOffWithAStop) {
    capture.setTorch(true); // before any start
    capture.stop();         // on a stopped session: still the torch procedure, with no device yet
    drain(*thread);
    EXPECT_TRUE(session->torches.empty());

    session->back->hasTorch = true;
    ASSERT_TRUE(start());
    capture.setTorch(true);
    capture.stop();
    capture.stop();
    capture.setTorch(true); // after a stop: the stored camera still
    drain(*thread);
    EXPECT_EQ(session->torches, (std::vector{true, false, false, true}));

    session->lockable = false;
    capture.setTorch(false);
    drain(*thread);
    EXPECT_EQ(session->torches.size(), 4u);
}

TEST_F(QRCaptureTest, ACameraWithoutATorchIsNeverAskedForOne) {
    ASSERT_TRUE(start());
    capture.setTorch(true);
    capture.stop();
    drain(*thread);
    EXPECT_TRUE(session->torches.empty());
}

TEST(QRCaptureOnQt, WithoutACameraTheStartFindsNone) {
    if (!QMediaDevices::videoInputs().isEmpty()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    QRCapture capture;
    EXPECT_FALSE(QCoro::waitFor(capture.start([](const std::string&) {})));
    capture.setTorch(true);
    capture.stop();
}
