#include "Orvi/App/AppContainer.h"

#include "Orvi/Domain/CanonicalUUID.h"
#include "OrviCore/Models/WidgetLink.h"
#include "OrviCore/Models/WidgetProjection.h"

#include <QLoggingCategory>
#include <QUrl>

namespace orvi {

namespace {
Q_LOGGING_CATEGORY(navigationLog, "app.orvi.navigation")
} // namespace

AppContainer::AppContainer(LaunchConfiguration launch, const ResourceBundle& bundle)
    : launch_(std::move(launch)), environment_(AppEnvironment::load(bundle)) {
    makeAccounts();
    for (const Route& route : launch_.fixtureRoutes) {
        coordinator_->open(route);
    }
}

void AppContainer::makeAccounts() {
    if (launch_.fixtureSession) {
        fixtureSession_ = std::make_shared<FixtureSessionSource>(*launch_.fixtureSession);
        coordinator_ = std::make_unique<AppCoordinator>(fixtureSession_);
        fixtureAccounts_ = FixtureAccountProvider::seeded();
        accountEntry_ = std::make_shared<AccountEntryService>(
            fixtureAccounts_,
            std::make_shared<FixtureInstallationEnroller>(fixtureSession_, launch_.fixtureReauthenticate));
        if (launch_.fixtureGoogle) {
            googlePicker_ = std::make_shared<FixtureGooglePicker>(*launch_.fixtureGoogle);
        }
        if (launch_.fixtureApple) {
            applePicker_ = std::make_shared<FixtureApplePicker>(*launch_.fixtureApple);
        }
        return;
    }
    // The standard run starts signed out until a stored session says otherwise.
    coordinator_ =
        std::make_unique<AppCoordinator>(std::make_shared<FixtureSessionSource>(SessionState::SignedOut{}));
}

std::optional<Route> AppContainer::widgetEntryRoute(const std::string& url,
                                                    const std::filesystem::path& folder,
                                                    const std::optional<std::string>& account,
                                                    const std::optional<std::string>& closedFor) {
    if (!account || closedFor) {
        return std::nullopt;
    }
    std::optional<WidgetProjection> projection = WidgetProjection::read(folder, *account);
    std::optional<WidgetLink::Target> target =
        WidgetLink::target(url, projection ? projection->linkKey : std::nullopt);
    if (!target) {
        return std::nullopt;
    }
    std::optional<std::string> conversation = canonicalUUIDString(target->conversationId);
    if (!conversation) {
        return std::nullopt;
    }
    std::optional<std::string> note = target->noteId ? canonicalUUIDString(*target->noteId) : std::nullopt;
    return Route::WidgetEntry{EntityID<ConversationKind>(*conversation),
                              note ? std::optional(EntityID<NoteKind>(*note)) : std::nullopt,
                              target->startNew};
}

bool AppContainer::handle(const QUrl& url) {
    const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
    const std::string_view inviteHost = environment_ ? std::string_view(environment_->inviteHost) : "";
    if (std::optional<Route> route = Route::fromLink(text, inviteHost)) {
        coordinator_->open(*route);
        return true;
    }
    qCInfo(navigationLog, "Ignored a link that is not Orvi's");
    return false;
}

} // namespace orvi
