#include "Orvi/Invites/ScannerController.h"
#include "tests/Orvi/Invites/ScriptedCapture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

const std::string host = "orvi.test";

class ScannerControllerTest : public ::testing::Test {
  protected:
    std::shared_ptr<ScriptedCapture::Script> camera = std::make_shared<ScriptedCapture::Script>();
    CameraAccess status = CameraAccess::allowed;
    CameraAccess afterAsking = CameraAccess::allowed;
    ScannerController controller{host, std::make_unique<ScriptedCapture>(camera),
                                 CameraPermission{[this] { return status; },
                                                  [this]() -> QCoro::Task<CameraAccess> {
                                                      status = afterAsking;
                                                      co_return status;
                                                  }}};

    void scan(const QString& text) {
        camera->onCode(text);
        QCoreApplication::processEvents();
    }
};

TEST_F(ScannerControllerTest, StartsOnceForTwoResumesAndRestartsWithoutConfiguringAgain) {
    const auto starting = camera->gated("start");
    auto appeared = controller.resume(false);
    auto activated = controller.resume(false);
    starting->open();
    QCoro::waitFor(std::move(appeared));
    QCoro::waitFor(std::move(activated));
    EXPECT_EQ(camera->calls, std::vector<std::string>{"start"});
    EXPECT_TRUE(controller.hasTorch());

    controller.toggleTorch();
    EXPECT_TRUE(controller.torchOn());
    controller.stop(); // the scene went to the background
    EXPECT_FALSE(controller.torchOn());
    EXPECT_FALSE(camera->sessionRunning);
    controller.stop();
    QCoro::waitFor(controller.resume(false));
    EXPECT_EQ(camera->calls, (std::vector<std::string>{"start", "torch on", "stop", "start"}));
    EXPECT_TRUE(camera->sessionRunning);
    EXPECT_EQ(camera->configured, 1);
}

TEST_F(ScannerControllerTest, TheRouteIsAcceptedOnceAndANoticeShowsOncePerNewText) {
    QCoro::waitFor(controller.resume(false));
    scan("4006381333931");
    EXPECT_TRUE(controller.showNotOrvi());
    controller.dismissNotice();
    scan("4006381333931");
    EXPECT_FALSE(controller.showNotOrvi());
    scan("https://orvi.test.example.com/invite/abc");
    EXPECT_TRUE(controller.showNotOrvi());
    for (int i = 0; i < 5; ++i) {
        scan("https://orvi.test/invite/abc");
    }
    scan("https://orvi.test/join/other");
    EXPECT_EQ(controller.accepted(), Route(Route::InvitePreview{"abc"}));
    controller.stop();
    QCoro::waitFor(controller.resume(false));
    EXPECT_EQ(std::ranges::count(camera->calls, "start"), 1);
}

TEST_F(ScannerControllerTest, APermissionAskedForStartsTheCameraAndAFailedStartIsUnavailable) {
    status = CameraAccess::notAsked;
    QCoro::waitFor(controller.resume(false));
    EXPECT_EQ(controller.access(), CameraAccess::notAsked);
    EXPECT_TRUE(camera->calls.empty());
    camera->runs = false;
    QCoro::waitFor(controller.requestAccess());
    EXPECT_EQ(controller.access(), CameraAccess::allowed);
    EXPECT_TRUE(controller.unavailable());
    EXPECT_FALSE(controller.running());
    camera->runs = true;
    QCoro::waitFor(controller.resume(false));
    EXPECT_FALSE(controller.unavailable());
    EXPECT_TRUE(controller.cameraOn());
}

TEST_F(ScannerControllerTest, ACameraThatStopsByItselfIsUnavailableUntilAStartRunsAgain) {
    QCoro::waitFor(controller.resume(false));
    controller.toggleTorch();
    ASSERT_TRUE(controller.cameraOn());
    camera->fail();
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller.unavailable());
    EXPECT_FALSE(controller.cameraOn());
    EXPECT_FALSE(controller.running());
    EXPECT_FALSE(controller.hasTorch());
    EXPECT_FALSE(controller.torchOn());
    EXPECT_EQ(controller.device(), std::nullopt);
    // Leaving does not stop a camera that has stopped already; coming back starts it again.
    controller.stop();
    EXPECT_EQ(std::ranges::count(camera->calls, "stop"), 0);
    QCoro::waitFor(controller.resume(false));
    EXPECT_FALSE(controller.unavailable());
    EXPECT_TRUE(controller.cameraOn());

    // A stop that arrives after the person left changes nothing.
    controller.stop();
    camera->onStopped();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.unavailable());
}

TEST_F(ScannerControllerTest, FixtureTapsDeliverTheCodesInTurnAndNeverStartTheCamera) {
    status = CameraAccess::denied;
    QCoro::waitFor(controller.resume(true));
    EXPECT_EQ(controller.access(), CameraAccess::allowed);
    const std::vector<QString> codes{"4006381333931", "https://orvi.test.example.com/invite/fixture",
                                     "https://orvi.test/invite/fixture"};
    controller.scanNextFixture(codes);
    EXPECT_TRUE(controller.showNotOrvi());
    controller.dismissNotice();
    controller.scanNextFixture(codes);
    EXPECT_TRUE(controller.showNotOrvi());
    EXPECT_FALSE(controller.accepted());
    controller.scanNextFixture(codes);
    EXPECT_EQ(controller.accepted(), Route(Route::InvitePreview{"fixture"}));
    controller.scanNextFixture(codes);
    EXPECT_EQ(controller.accepted(), Route(Route::InvitePreview{"fixture"}));
    EXPECT_TRUE(camera->calls.empty());
}

} // namespace
