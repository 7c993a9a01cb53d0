#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/LaunchConfiguration.h"
#include "Orvi/Domain/LegalLinks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace orvi {
namespace {

TEST(LaunchConfiguration, TheCurrentOneIsTheStandardModeWithoutFixtures) {
    LaunchConfiguration standard;
    standard.mode = LaunchConfiguration::Mode::standard;
    EXPECT_EQ(LaunchConfiguration::current(), standard);
    LaunchConfiguration withRoute = standard;
    withRoute.fixtureRoutes.push_back(Route::Settings{});
    EXPECT_NE(LaunchConfiguration::current(), withRoute);
    LaunchConfiguration withAdmin = standard;
    withAdmin.fixtureAdmin = AdminRole::owner;
    EXPECT_NE(standard, withAdmin);
}

TEST(LaunchConfiguration, ModesBuildOnlyFromTheirExactRawValues) {
    EXPECT_EQ(launchModeFromRaw("ui-test"), LaunchConfiguration::Mode::uiTest);
    EXPECT_EQ(launchModeFromRaw("design-gallery"), LaunchConfiguration::Mode::designGallery);
    EXPECT_EQ(launchModeFromRaw("standard"), LaunchConfiguration::Mode::standard);
    EXPECT_FALSE(launchModeFromRaw("UI-TEST"));
    EXPECT_FALSE(launchModeFromRaw("uiTest"));
    EXPECT_FALSE(launchModeFromRaw(""));
}

TEST(LaunchConfiguration, FixtureRoutesOpenedAtLaunchAreOnThePathOnceEnrolled) {
    LaunchConfiguration configuration;
    configuration.mode = LaunchConfiguration::Mode::uiTest;
    configuration.fixtureSession = SessionState::Enrolled{EntityID<AccountKind>(FixtureIdentity::userID())};
    configuration.fixtureRoutes = {Route::Settings{}, Route::Invite{InvitePane::scan}};
    AppCoordinator coordinator(std::make_shared<FixtureSessionSource>(*configuration.fixtureSession));
    for (const Route& route : configuration.fixtureRoutes) {
        coordinator.open(route);
    }
    coordinator.startSessionWatch();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(coordinator.path(), configuration.fixtureRoutes);
}

TEST(LaunchConfiguration, FixtureIdentityAndLegalLinks) {
    EXPECT_EQ(FixtureIdentity::userID(), "00000000-0000-4000-8000-00000000000a");
    EXPECT_EQ(FixtureIdentity::deviceID(), "00000000-0000-4000-8000-00000000000d");
    EXPECT_EQ(LegalLinks::terms().scheme(), "https");
    EXPECT_EQ(LegalLinks::terms().path(), "/terms");
    EXPECT_EQ(LegalLinks::privacy().path(), "/privacy");
    EXPECT_EQ(LegalLinks::terms().host(), LegalLinks::privacy().host());
}

} // namespace
} // namespace orvi
