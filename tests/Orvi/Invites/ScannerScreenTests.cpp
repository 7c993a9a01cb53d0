#include "Orvi/Invites/ScannerScreen.h"
#include "tests/Orvi/Invites/ScreenTesting.h"
#include "tests/Orvi/Invites/ScriptedCapture.h"

#include <QAccessible>
#include <QPainterPath>

using namespace orvi;
using namespace orvi::testing;

namespace {

class ScannerScreenTest : public ::testing::Test {
  protected:
    std::shared_ptr<ScriptedCapture::Script> camera = std::make_shared<ScriptedCapture::Script>();
    CameraAccess status = CameraAccess::allowed;
    int backs = 0;
    int settingsOpened = 0;
    std::vector<Route> opened;
    std::unique_ptr<ScannerScreen> screen;

    void open(std::optional<std::vector<QString>> fixtureCodes = std::nullopt) {
        auto controller =
            std::make_unique<ScannerController>("orvi.test", std::make_unique<ScriptedCapture>(camera),
                                                CameraPermission{[this] { return status; },
                                                                 [this]() -> QCoro::Task<CameraAccess> {
                                                                     status = CameraAccess::allowed;
                                                                     co_return status;
                                                                 }});
        screen = std::make_unique<ScannerScreen>(
            std::move(controller), nullptr,
            ScannerScreen::Actions{.back = [this] { ++backs; },
                                   .open = [this](Route route) { opened.push_back(std::move(route)); },
                                   .openSettings = [this] { ++settingsOpened; }},
            std::move(fixtureCodes));
        screen->resize(390, 844);
        screen->show();
        settle();
    }
    QString accessibleName(const char* identifier) {
        return QAccessible::queryAccessibleInterface(shown(*screen, identifier))->text(QAccessible::Name);
    }
};

TEST_F(ScannerScreenTest, EachPermissionShowsItsPanel) {
    const struct {
        CameraAccess access;
        QStringList buttons;
        bool viewfinder;
    } cases[] = {
        {CameraAccess::notAsked, {"Allow camera"}, false},
        {CameraAccess::denied, {"Open settings"}, false},
        {CameraAccess::restricted, {}, false},
        {CameraAccess::allowed, {}, true},
    };
    for (const auto& c : cases) {
        status = c.access;
        open();
        EXPECT_EQ(shown(*screen, "scanner.permission") != nullptr, !c.viewfinder);
        EXPECT_EQ(textOf(*screen, "scanner.allow"), c.buttons.value(0));
        EXPECT_EQ(shown(*screen, "scanner.viewfinder") != nullptr, c.viewfinder);
    }
    status = CameraAccess::denied;
    open();
    press(*screen, "scanner.allow");
    EXPECT_EQ(settingsOpened, 1);
}

TEST_F(ScannerScreenTest, AllowingTheCameraStartsItWithoutLeaving) {
    status = CameraAccess::notAsked;
    open();
    EXPECT_TRUE(camera->calls.empty());
    press(*screen, "scanner.allow");
    EXPECT_TRUE(shown(*screen, "scanner.viewfinder"));
    EXPECT_EQ(camera->calls, std::vector<std::string>{"start"});
    press(*screen, "scanner.back");
    EXPECT_EQ(backs, 1);
}

TEST_F(ScannerScreenTest, TheTorchTheNoticeAndAnAcceptedCode) {
    open();
    ASSERT_TRUE(shown(*screen, "scanner.torch"));
    EXPECT_EQ(accessibleName("scanner.torch"), "Turn the light on");
    press(*screen, "scanner.torch");
    EXPECT_EQ(accessibleName("scanner.torch"), "Turn the light off");
    EXPECT_FALSE(shown(*screen, "scanner.not-orvi"));

    camera->onCode("orvi://invite/abc");
    settle();
    ASSERT_TRUE(shown(*screen, "scanner.not-orvi"));
    press(*screen, "scanner.not-orvi");
    EXPECT_FALSE(shown(*screen, "scanner.not-orvi"));

    camera->onCode("https://orvi.test/join/crew");
    camera->onCode("https://orvi.test/join/crew");
    settle();
    EXPECT_EQ(opened, std::vector{Route(Route::JoinPreview{"crew"})});
    EXPECT_FALSE(camera->sessionRunning);
}

TEST_F(ScannerScreenTest, ACameraThatCannotStartIsUnavailableUnderTheFrame) {
    camera->runs = false;
    camera->torch = false;
    open();
    EXPECT_TRUE(shown(*screen, "scanner.unavailable"));
    EXPECT_FALSE(shown(*screen, "scanner.torch"));
}

TEST_F(ScannerScreenTest, TheThirdFixtureTapOpensTheInvitation) {
    status = CameraAccess::denied;
    open(std::vector<QString>{"4006381333931", "https://orvi.test.example.com/invite/fixture",
                              "https://orvi.test/invite/fixture"});
    press(*screen, "scanner.fixture");
    EXPECT_TRUE(shown(*screen, "scanner.not-orvi"));
    press(*screen, "scanner.fixture");
    EXPECT_TRUE(opened.empty());
    press(*screen, "scanner.fixture");
    EXPECT_EQ(opened, std::vector{Route(Route::InvitePreview{"fixture"})});
    EXPECT_TRUE(camera->calls.empty());
}

TEST(ScanFrame, OnASquareOfSide100TheArmsAre18Long) {
    const QPainterPath corners = ScanFrame::corners(QSizeF(100, 100));
    ASSERT_EQ(corners.elementCount(), 4 * 6); // move, line, the curve's three points, line
    EXPECT_EQ(QPointF(corners.elementAt(0)), QPointF(0, 18));
    EXPECT_EQ(QPointF(corners.elementAt(1)), QPointF(0, 10));
    EXPECT_EQ(QPointF(corners.elementAt(5)), QPointF(18, 0));
    EXPECT_EQ(QPointF(corners.elementAt(23)), QPointF(82, 100));
    EXPECT_EQ(corners.boundingRect(), QRectF(0, 0, 100, 100));
}

} // namespace
