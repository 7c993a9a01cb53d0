#include "tests/OrviPlatform/Camera/ScriptedCaptureSession.h"

#include "Orvi/Media/CameraCapture.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace orvi;
using namespace orvi::testing;
using Session = CaptureSession;
using ShotError = CameraCapture::ShotError;

namespace {

class CameraCaptureTest : public ::testing::Test {
  protected:
    std::optional<CameraCapture::Started> start(bool front) { return QCoro::waitFor(capture.start(front)); }
    CameraCapture::ShotResult shoot(CameraFlash flash = CameraFlash::off) {
        return QCoro::waitFor(capture.shoot(flash, 90));
    }
    // Starts a shot and waits until the session holds it.
    QCoro::Task<CameraCapture::ShotResult> shooting() {
        const size_t before = session->waitingShots();
        auto shot = capture.shoot(CameraFlash::off, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return session->waitingShots() > before; }));
        return shot;
    }

    std::shared_ptr<ScriptedCaptureSession> session = std::make_shared<ScriptedCaptureSession>();
    std::shared_ptr<CameraThread> thread = std::make_shared<CameraThread>();
    CameraCapture capture{session, thread};
};

} // namespace

TEST_F(CameraCaptureTest, TheCameraIsChosenBySideAndWhatExists) {
    struct Case {
        bool back, front, askFront;
        std::optional<std::string> chosen;
        bool canSwitch;
    };
    for (const auto& [back, front, askFront, chosen, canSwitch] :
         {Case{true, true, true, "front", true}, Case{true, true, false, "back", true},
          Case{true, false, true, "back", false}, Case{false, true, false, "front", false},
          Case{false, false, false, std::nullopt, false}}) {
        auto scripted = std::make_shared<ScriptedCaptureSession>();
        if (!back) {
            scripted->back.reset();
        }
        if (!front) {
            scripted->front.reset();
        }
        CameraCapture service(scripted, thread);
        const auto started = QCoro::waitFor(service.start(askFront));
        ASSERT_EQ(started.has_value(), chosen.has_value());
        if (chosen) {
            EXPECT_EQ(started->device.id, *chosen);
            EXPECT_EQ(started->abilities.canSwitch, canSwitch);
        } else {
            EXPECT_EQ(scripted->configurations, 0); // untouched
        }
    }
}

TEST_F(CameraCaptureTest, ASwitchReplacesTheInputOnTheRunningSessionAndTheOutputStaysOnce) {
    const auto back = start(false);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->abilities, (CameraAbilities{true, true, 1, 10})); // 16 capped at 10
    const auto front = start(true);
    ASSERT_TRUE(front);
    EXPECT_EQ(front->abilities, (CameraAbilities{false, true, 1, 4}));
    EXPECT_EQ(session->inputs.size(), 1u);
    EXPECT_EQ(session->inputs[0].id, "front");
    EXPECT_EQ(session->outputs, 1);
    EXPECT_EQ(session->starts, 1);

    capture.stop();
    capture.stop(); // a stopped session is left alone
    drain(*thread);
    EXPECT_EQ(session->stops, 1);
    ASSERT_TRUE(start(true));
    EXPECT_TRUE(session->running);
}

TEST_F(CameraCaptureTest, EachRefusalOfAStartLeavesTheSessionAsItsStepsLeftIt) {
    session->unopenable = "back";
    EXPECT_FALSE(start(false));
    EXPECT_EQ(session->configurations, 0);
    session->unopenable.clear();

    ASSERT_TRUE(start(false));
    session->unaddable = "front";
    EXPECT_FALSE(start(true)); // the previous input is put back
    ASSERT_EQ(session->inputs.size(), 1u);
    EXPECT_EQ(session->inputs[0].id, "back");
    EXPECT_EQ(session->commits, session->configurations);

    auto fresh = std::make_shared<ScriptedCaptureSession>();
    fresh->outputAddable = false;
    CameraCapture noOutput(fresh, thread);
    EXPECT_FALSE(QCoro::waitFor(noOutput.start(false)));
    EXPECT_EQ(fresh->inputs.size(), 1u); // kept
    EXPECT_EQ(fresh->outputs, 0);

    auto idle = std::make_shared<ScriptedCaptureSession>();
    idle->runs = false;
    CameraCapture notRunning(idle, thread);
    EXPECT_FALSE(QCoro::waitFor(notRunning.start(false)));
    EXPECT_EQ(idle->outputs, 1);
}

TEST_F(CameraCaptureTest, ZoomIsClampedToTheDeviceAndNeedsAStartedLockableCamera) {
    capture.setZoom(3); // before any start
    drain(*thread);
    EXPECT_TRUE(session->zooms.empty());
    ASSERT_TRUE(start(false));
    for (const float factor : {25.0f, 0.5f, std::nanf(""), INFINITY, 2.5f}) {
        capture.setZoom(factor);
    }
    drain(*thread);
    EXPECT_EQ(session->zooms, (std::vector<float>{10, 1, 1, 1, 2.5f}));
    session->lockable = false;
    capture.setZoom(2);
    drain(*thread);
    EXPECT_EQ(session->zooms.size(), 5u);

    auto deep = std::make_shared<ScriptedCaptureSession>();
    deep->back->minZoom = 12;
    deep->back->maxZoom = 20;
    CameraCapture far(deep, thread);
    ASSERT_TRUE(QCoro::waitFor(far.start(false)));
    far.setZoom(15);
    drain(*thread);
    EXPECT_EQ(deep->zooms, std::vector<float>{12});
}

TEST_F(CameraCaptureTest, ShotsEndInTheirOwnBytesOrErrorsAndLeaveNothingInFlight) {
    EXPECT_EQ(shoot(), std::unexpected(ShotError{ShotError::Kind::unknown, {}})); // not running
    ASSERT_TRUE(start(false));
    session->connected = false;
    EXPECT_EQ(shoot(), std::unexpected(ShotError{ShotError::Kind::unknown, {}}));
    session->connected = true;
    EXPECT_TRUE(session->calls.empty());

    auto first = shooting();
    auto second = shooting();
    session->finishShot({std::vector<uint8_t>{1, 2}, std::nullopt});
    session->finishShot({std::vector<uint8_t>{3}, std::string("sensor")});
    EXPECT_EQ(QCoro::waitFor(std::move(first)), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(QCoro::waitFor(std::move(second)),
              std::unexpected(ShotError{ShotError::Kind::session, "sensor"}));
    auto third = shooting();
    session->finishShot({});
    EXPECT_EQ(QCoro::waitFor(std::move(third)), std::unexpected(ShotError{ShotError::Kind::malformed, {}}));
    drain(*thread);
    EXPECT_EQ(capture.inFlight(), 0u);
}

TEST_F(CameraCaptureTest, AShotTakesTheFlashOnlyWhereOfferedTheJPEGCodecAndTheRotation) {
    ASSERT_TRUE(start(false));
    session->flashModes = {Session::FlashMode::off};
    session->jpeg = false;
    auto shot = capture.shoot(CameraFlash::on, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->waitingShots() == 1; }));
    session->finishShot({std::vector<uint8_t>{9}, std::nullopt});
    ASSERT_TRUE(QCoro::waitFor(std::move(shot)));
    ASSERT_EQ(session->calls.size(), 1u);
    EXPECT_EQ(session->calls[0].flash, std::nullopt);
    EXPECT_FALSE(session->calls[0].jpeg);
    EXPECT_EQ(session->calls[0].rotation, 0);
}

TEST(CameraCaptureOnQt, WithoutACameraNothingStartsAndAShotIsRefused) {
    if (!QMediaDevices::videoInputs().isEmpty()) {
        GTEST_SKIP() << "this machine has a camera";
    }
    auto capture = CameraCapture::make();
    EXPECT_FALSE(QCoro::waitFor(capture->start(false)));
    capture->setZoom(2);
    capture->stop();
    const auto shot = QCoro::waitFor(capture->shoot(CameraFlash::on, 0));
    ASSERT_FALSE(shot);
    EXPECT_EQ(shot.error().kind, ShotError::Kind::unknown);
}
