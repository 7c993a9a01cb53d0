#pragma once

#include "Orvi/API/APIClient.h"
#include "Orvi/API/AppEnvironment.h"
#include "Orvi/API/StorageTransport.h"
#include "Orvi/Accounts/AccountEntry.h"
#include "Orvi/Accounts/AccountFailure.h"
#include "Orvi/Accounts/ApplePicker.h"
#include "Orvi/Accounts/DeviceIdentityKey.h"
#include "Orvi/Accounts/FixtureAccountProvider.h"
#include "Orvi/Accounts/FixtureSessionSource.h"
#include "Orvi/Accounts/GooglePicker.h"
#include "Orvi/Accounts/SessionStore.h"
#include "Orvi/Accounts/SignOut.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/LaunchConfiguration.h"
#include "Orvi/Services/DailyUsageStatistics.h"
#include "Orvi/Store/FileStore.h"
#include "Orvi/Store/Preferences.h"
#include "Orvi/Store/Storage.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QUrl;

namespace orvi {

class InstallationEnroller;
class ResourceBundle;

// The app's one container of long-lived services. It builds each service once, in a fixed order,
// directly with what that service needs; screens receive the services from the route builder. The
// environment and the database may fail to load: they are kept as results, and what needs them is
// absent. A fixture run wires fixture accounts over a private data root and has no data layer.
// Main thread only.
class AppContainer : public ObservableObject {
    Q_OBJECT
  public:
    using StorageResult = std::expected<std::shared_ptr<Storage>, StorageError>;
    using APIResult = std::expected<std::shared_ptr<APIClient>, AppEnvironment::ConfigurationError>;
    using DeleteAccount = std::function<QCoro::Task<std::expected<void, AccountFailure>>()>;

    // The folder of a fixture run's data in the process's temporary folder, and its preference suite.
    static constexpr char fixtureDataFolder[] = "OrviUITest";
    static constexpr char fixtureSuite[] = "orvi.ui-test";

    AppContainer(LaunchConfiguration launch, const ResourceBundle& bundle);
    ~AppContainer() override;

    const LaunchConfiguration& launch() const { return launch_; }
    AppCoordinator& coordinator() const { return *coordinator_; }
    // The in-memory session source of a fixture run; none in the standard mode.
    const std::shared_ptr<FixtureSessionSource>& fixtureSession() const { return fixtureSession_; }
    const FileStore& files() const { return files_; }
    const Preferences& preferences() const { return preferences_; }
    // The opened local database, or why it did not open.
    const StorageResult& storage() const { return storage_; }
    // The backend client of the loaded environment, or why no environment loaded.
    const APIResult& api() const { return api_; }
    const std::shared_ptr<StorageTransport>& objectStorage() const { return objectStorage_; }
    const std::shared_ptr<AccountEntry>& accountEntry() const { return accountEntry_; }
    const std::shared_ptr<AccountProvider>& accountProvider() const { return accountProvider_; }
    // The fixture run's identity service; none in the standard mode.
    const std::shared_ptr<FixtureAccountProvider>& fixtureAccounts() const { return fixtureAccounts_; }
    const std::shared_ptr<GooglePicker>& googlePicker() const { return googlePicker_; }
    const std::shared_ptr<ApplePicker>& applePicker() const { return applePicker_; }
    // The environment's invite host; none when the environment failed.
    const std::optional<std::string>& inviteHost() const { return inviteHost_; }
    const std::shared_ptr<SignOut>& signOut() const { return signOut_; }
    // Account deletion as the settings screen calls it; empty without a session to sign out of.
    const DeleteAccount& deleteAccount() const { return deleteAccount_; }
    const std::shared_ptr<DailyUsageStatistics>& usage() const { return usage_; }
    // The stored session; none in fixture runs.
    const std::shared_ptr<SessionStore>& session() const { return session_; }
    // The installation's identity key, one instance for enrollment and the live links alike: two
    // instances over one Secret Service item could each store a key of their own over the other.
    const std::shared_ptr<DeviceIdentityKey>& identityKey() const { return identityKey_; }

    // The user of the stored enrollment unless it needs re-authentication, else the enrolled
    // session's account, else none.
    std::optional<std::string> currentAccountID() const;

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
    void makeObjectStorage();
    void makeFilesAndPreferences();
    void openStorage();
    void makeStandardAccounts(const ResourceBundle& bundle);
    void forgetInterruptedSignOut();
    std::shared_ptr<InstallationEnroller> makeEnroller();
    void makeFixtureAccounts();
    void makeSignOut();
    void makeUsage(const ResourceBundle& bundle);
    std::filesystem::path usageFile() const;
    // Lifecycle observers hear of phases only once an interrupted sign-out has wiped what they write.
    QCoro::Task<void> registerObservers();
    QCoro::Task<std::expected<void, AccountFailure>> confirmDeletionWithApple();
    std::shared_ptr<Storage> openedStorage() const { return storage_ ? *storage_ : nullptr; }
    std::shared_ptr<APIClient> client() const { return api_ ? *api_ : nullptr; }

    LaunchConfiguration launch_;
    AppEnvironment::Result environment_;
    std::unique_ptr<AppCoordinator> coordinator_;
    std::shared_ptr<FixtureSessionSource> fixtureSession_;
    FileStore files_;
    Preferences preferences_;
    StorageResult storage_;
    APIResult api_;
    std::shared_ptr<StorageTransport> objectStorage_;
    std::shared_ptr<AccountEntry> accountEntry_;
    std::shared_ptr<AccountProvider> accountProvider_;
    std::shared_ptr<FixtureAccountProvider> fixtureAccounts_;
    std::shared_ptr<GooglePicker> googlePicker_;
    std::shared_ptr<ApplePicker> applePicker_;
    std::optional<std::string> inviteHost_;
    std::shared_ptr<SignOut> signOut_;
    DeleteAccount deleteAccount_;
    std::shared_ptr<DailyUsageStatistics> usage_;
    std::shared_ptr<SessionStore> session_;
    std::shared_ptr<DeviceIdentityKey> identityKey_;
};

} // namespace orvi
