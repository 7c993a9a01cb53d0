#pragma once

#include "Orvi/API/AppEnvironment.h"
#include "Orvi/Accounts/AccountEntry.h"
#include "Orvi/Accounts/ApplePicker.h"
#include "Orvi/Accounts/FixtureAccountProvider.h"
#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/Accounts/GooglePicker.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/LaunchConfiguration.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QUrl;

namespace orvi {

class ResourceBundle;

// The app's one container of long-lived services. It builds each service once, in a fixed order,
// directly with what that service needs; screens receive the services from the route builder.
// Main thread only.
class AppContainer : public ObservableObject {
    Q_OBJECT
  public:
    AppContainer(LaunchConfiguration launch, const ResourceBundle& bundle);

    const LaunchConfiguration& launch() const { return launch_; }
    // The backend the bundle names, or why it names none.
    const AppEnvironment::Result& environment() const { return environment_; }
    AppCoordinator& coordinator() const { return *coordinator_; }
    // The in-memory session source of a fixture run; none in the standard mode.
    const std::shared_ptr<FixtureSessionSource>& fixtureSession() const { return fixtureSession_; }
    // The fixture run's identity service; none in the standard mode.
    const std::shared_ptr<FixtureAccountProvider>& fixtureAccounts() const { return fixtureAccounts_; }
    // How a person signs up or in, and the pickers offered; none until an identity service exists.
    const std::shared_ptr<AccountEntry>& accountEntry() const { return accountEntry_; }
    const std::shared_ptr<GooglePicker>& googlePicker() const { return googlePicker_; }
    const std::shared_ptr<ApplePicker>& applePicker() const { return applePicker_; }

    // Turns an opened link into a route and opens it; false, with one log line, for a link that
    // leads nowhere. Invitation links count from the environment's trusted invite hosts.
    bool handle(const QUrl& url);

    // The route of a widget link: the link must carry the key of the projection stored in `folder`
    // for `account` and name a canonical conversation; none while no account is known or the
    // projection is closed. A note identifier that is not canonical is left out.
    static std::optional<Route> widgetEntryRoute(const std::string& url, const std::filesystem::path& folder,
                                                 const std::optional<std::string>& account,
                                                 const std::optional<std::string>& closedFor);

  private:
    void makeAccounts();

    LaunchConfiguration launch_;
    AppEnvironment::Result environment_;
    std::unique_ptr<AppCoordinator> coordinator_;
    std::shared_ptr<FixtureSessionSource> fixtureSession_;
    std::shared_ptr<FixtureAccountProvider> fixtureAccounts_;
    std::shared_ptr<AccountEntry> accountEntry_;
    std::shared_ptr<GooglePicker> googlePicker_;
    std::shared_ptr<ApplePicker> applePicker_;
};

} // namespace orvi
