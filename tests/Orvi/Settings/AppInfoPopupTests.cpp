#include "Orvi/Settings/AppInfoPopup.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "tests/Orvi/Invites/ScreenTesting.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace orvi;
using namespace orvi::testing;

namespace {

QJsonObject info(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

TEST(AppInfoPopupTest, TheVersionLineFillsInWhatIsMissingAndProductionNamesNoServer) {
    const struct {
        const char* info;
        QString version;
        std::optional<QString> server;
    } cases[] = {
        {R"({"CFBundleShortVersionString":"1.2","CFBundleVersion":"34","OrviAppEnvironment":"LOCAL"})",
         "Version 1.2 (34)", QString("Server: local")},
        {R"({"CFBundleShortVersionString":"1.2"})", "Version 1.2 (?)", std::nullopt},
        {R"({"CFBundleVersion":7,"OrviAppEnvironment":"PrOdUcTiOn"})", "Version ? (?)", std::nullopt},
        {R"({"OrviAppEnvironment":"Staging"})", "Version ? (?)", QString("Server: staging")},
        {R"({"OrviAppEnvironment":3})", "Version ? (?)", std::nullopt},
        {R"({"OrviAppEnvironment":{"name":"staging"}})", "Version ? (?)", std::nullopt},
        {R"({"CFBundleShortVersionString":"%2","CFBundleVersion":"%1"})", "Version %2 (%1)", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppInfoPopup::versionLine(info(c.info)), c.version) << c.info;
        EXPECT_EQ(AppInfoPopup::environmentLine(info(c.info)), c.server) << c.info;
    }
}

TEST(AppInfoPopupTest, TheBackdropClosesTheCardDoesNotAndTheButtonsRunTheirActions) {
    QTemporaryDir folder;
    QFile file(folder.filePath("Info.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        R"({"CFBundleShortVersionString":"2.0","CFBundleVersion":"9","OrviAppEnvironment":"production"})");
    file.close();
    const ResourceBundle bundle({folder.path()});
    QWidget host;
    host.resize(1000, 844);
    host.show();
    int closes = 0;
    int licences = 0;
    auto* popup = new AppInfoPopup(&host, bundle, {[&] { ++licences; }, [&] { ++closes; }});
    settle();
    EXPECT_EQ(popup->card()->width(), AppInfoPopup::widest);
    EXPECT_TRUE(accessibility::isModal(popup->card()));
    EXPECT_EQ(textOf(host, "app-info.version"), "Version 2.0 (9)");
    EXPECT_FALSE(shown(host, "app-info.environment"));
    QTest::mouseClick(popup->card(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(closes, 0) << "the card outside its buttons";
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(closes, 1);
    press(host, "app-info.close");
    EXPECT_EQ(closes, 2);
    press(host, "app-info.licences");
    EXPECT_EQ(licences, 1);
    host.resize(390, 844);
    settle();
    EXPECT_EQ(popup->card()->width(), 390 - 48);
}

} // namespace
