#include "tests/OrviPlatform/Camera/ScriptedCaptureSession.h"

#include "Orvi/NewNote/Camera/CameraController.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace orvi;
using namespace orvi::testing;

namespace {

class CameraControllerTest : public ::testing::Test {
  protected:
    CameraController& make() {
        controller = std::make_unique<CameraController>(
            std::make_unique<CameraCapture>(session, thread), [this] { return permission; },
            [this]() -> QCoro::Task<CameraAccess> {
                ++asks;
                co_return CameraAccess(granted);
            });
        return *controller;
    }
    void start() { QCoro::waitFor(controller->start(false)); }
    std::vector<float> zooms() {
        drain(*thread);
        std::lock_guard lock(session->mutex);
        return session->zooms;
    }

    std::shared_ptr<ScriptedCaptureSession> session = std::make_shared<ScriptedCaptureSession>();
    std::shared_ptr<CameraThread> thread = std::make_shared<CameraThread>();
    CameraAccess permission = CameraAccess::allowed;
    CameraAccess granted = CameraAccess::allowed;
    int asks = 0;
    std::unique_ptr<CameraController> controller;
};

} // namespace

TEST_F(CameraControllerTest, TwoStartsStartTheCameraOnceAndAFixtureStartsNone) {
    auto& camera = make();
    EXPECT_EQ(camera.access(), std::nullopt);
    EXPECT_EQ(camera.step(), CameraStep::viewfinder());
    EXPECT_FALSE(camera.running());

    auto first = camera.start(false);
    auto second = camera.start(false);
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(session->starts, 1);
    EXPECT_EQ(session->configurations, 1);
    EXPECT_EQ(camera.access(), CameraAccess::allowed);
    EXPECT_EQ(camera.abilities(), (CameraAbilities{true, true, 1, 10}));
    EXPECT_EQ(camera.device()->id, "back");

    auto& fixture = make();
    QCoro::waitFor(fixture.start(true));
    QCoro::waitFor(fixture.start(true));
    EXPECT_EQ(fixture.abilities(), (CameraAbilities{true, false, 1, 1}));
    EXPECT_FALSE(fixture.running());
    EXPECT_EQ(session->starts, 1);
}

TEST_F(CameraControllerTest, WithoutPermissionNothingStartsUntilAccessIsGiven) {
    permission = CameraAccess::notAsked;
    granted = CameraAccess::denied;
    auto& camera = make();
    start();
    EXPECT_EQ(camera.access(), CameraAccess::notAsked);
    EXPECT_EQ(session->configurations, 0);
    QCoro::waitFor(camera.requestAccess());
    EXPECT_EQ(camera.access(), CameraAccess::denied);
    EXPECT_EQ(session->configurations, 0);
    permission = granted = CameraAccess::allowed;
    QCoro::waitFor(camera.requestAccess());
    EXPECT_EQ(asks, 2);
    EXPECT_TRUE(camera.running());
    EXPECT_EQ(session->starts, 1);
}

TEST_F(CameraControllerTest, ACameraThatStartsAfterNoneDidBringsTheViewfinderBack) {
    session->runs = false;
    auto& camera = make();
    start();
    EXPECT_EQ(camera.step(), CameraStep::unavailable());
    EXPECT_FALSE(camera.running());
    EXPECT_EQ(QCoro::waitFor(camera.shoot(std::nullopt)), std::nullopt);
    session->runs = true;
    start();
    EXPECT_EQ(camera.step(), CameraStep::viewfinder());
    EXPECT_TRUE(camera.abilities());
}

TEST_F(CameraControllerTest, ZoomIsClampedToTheCameraAndPinchesScaleTheirStart) {
    auto& camera = make();
    camera.zoomTo(3); // no abilities yet
    camera.pinch(2);
    EXPECT_EQ(camera.zoom(), 1);
    camera.endPinch();
    start();
    struct Case {
        float asked, stored;
    };
    for (const auto& [asked, stored] : {Case{25, 10}, Case{0.5f, 1}, Case{std::nanf(""), 1}, Case{2, 2}}) {
        camera.zoomTo(asked);
        EXPECT_EQ(camera.zoom(), stored) << asked;
    }
    for (const auto& [from, to] : {Case{1, 2}, Case{2, 1}, Case{1.05f, 2}, Case{1.06f, 1}}) {
        camera.zoomTo(from);
        camera.toggleZoom();
        EXPECT_EQ(camera.zoom(), to) << from;
    }
    camera.zoomTo(2);
    camera.pinch(1.5);
    EXPECT_EQ(camera.zoom(), 3);
    camera.pinch(2);
    EXPECT_EQ(camera.zoom(), 4);
    camera.endPinch();
    camera.pinch(0.5);
    EXPECT_EQ(camera.zoom(), 2);
    EXPECT_EQ(zooms().back(), 2);

    // A stored 3 on a camera that reaches 2 is lowered and applied by the next start.
    camera.zoomTo(3);
    camera.stop();
    session->back->maxZoom = 2;
    start();
    EXPECT_EQ(camera.zoom(), 2);
    EXPECT_EQ(zooms().back(), 2);
}

TEST_F(CameraControllerTest, ASwitchDuringAStartEndsOnTheNewSide) {
    auto& camera = make();
    auto starting = camera.start(false);
    auto switching = camera.switchCamera();
    QCoro::waitFor(std::move(starting));
    QCoro::waitFor(std::move(switching));
    EXPECT_TRUE(camera.front());
    EXPECT_EQ(camera.device()->id, "front");
    ASSERT_EQ(session->inputs.size(), 1u);
    EXPECT_EQ(session->inputs[0].id, "front");
    EXPECT_EQ(session->stops, 0);
    EXPECT_EQ(camera.zoom(), 1);
    camera.cycleFlash();
    camera.cycleFlash();
    EXPECT_EQ(camera.flash(), CameraFlash::on);
    camera.cycleFlash();
    EXPECT_EQ(camera.flash(), CameraFlash::off);
}

TEST_F(CameraControllerTest, OneShotAtATimeAndAFailedOneSaysSo) {
    auto& camera = make();
    start();
    auto shot = camera.shoot(std::nullopt);
    EXPECT_EQ(camera.step(), CameraStep::capturing());
    // A second press, of the button or a key, takes no second photo.
    EXPECT_EQ(QCoro::waitFor(camera.shoot(std::nullopt)), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->waitingShots() == 1; }));
    session->finishShot({std::nullopt, std::string("gone")});
    EXPECT_EQ(QCoro::waitFor(std::move(shot)), std::nullopt);
    EXPECT_EQ(camera.step(), CameraFlow::captureFailed());
    EXPECT_EQ(session->calls.size(), 1u);
    EXPECT_EQ(session->calls[0].rotation, 90); // no capture angle from a preview

    camera.setCaptureAngle(0);
    auto next = camera.shoot(std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->waitingShots() == 1; }));
    session->finishShot({std::vector<uint8_t>{7}, std::nullopt});
    EXPECT_EQ(QCoro::waitFor(std::move(next)), (std::vector<uint8_t>{7}));
    EXPECT_EQ(camera.step(), CameraStep::viewfinder());
    EXPECT_EQ(session->calls[1].rotation, 0);

    EXPECT_EQ(QCoro::waitFor(camera.shoot(std::vector<uint8_t>{5})), (std::vector<uint8_t>{5}));
    camera.importFailed();
    EXPECT_EQ(camera.step(), CameraFlow::importFailed());
}
