#include "Orvi/App/InvitesAssembly.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/CoordinatorActions.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/Contacts/ContactsScreen.h"
#include "Orvi/Invites/CapturedQR.h"
#include "Orvi/Invites/InvitationServices.h"
#include "Orvi/Invites/InvitePreviewScreen.h"
#include "Orvi/Invites/InviteScreen.h"
#include "Orvi/Invites/JoinPreviewScreen.h"
#include "Orvi/Invites/ScannerScreen.h"
#include "Orvi/Invites/StillPictureSession.h"
#include "Orvi/Services/Contacts.h"

#include <QPointer>

namespace orvi {

namespace {

std::function<void(const Route&)> openRoute(AppCoordinator& coordinator) {
    return [coordinator = QPointer(&coordinator)](const Route& route) {
        if (coordinator) {
            coordinator->open(route);
        }
    };
}

std::function<void(Route)> replaceTop(AppCoordinator& coordinator) {
    return [coordinator = QPointer(&coordinator)](const Route& route) {
        if (coordinator) {
            coordinator->replaceTop(route);
        }
    };
}

// Tells the scanner of the app going to the background and coming back. It lives as the screen's
// child and holds the one strong reference to itself, so the coordinator's weak one ends with it.
class ScannerPhases : public QObject, public AppLifecycleObserver {
  public:
    explicit ScannerPhases(ScannerScreen* screen) : QObject(screen), screen_(screen) {}
    const std::shared_ptr<AppLifecycleObserver>& observer() const { return self_; }
    void appDidBecomeActive() override { screen_->scenePhaseChanged(ScenePhase::active); }
    void appDidEnterBackground() override { screen_->scenePhaseChanged(ScenePhase::background); }

  private:
    ScannerScreen* screen_;
    std::shared_ptr<AppLifecycleObserver> self_{this, [](AppLifecycleObserver*) {}};
};

// What the scanner offers in place of the camera in the fixture runs: a barcode that is no link, an
// invitation on a look-alike host, and the same invitation on the invite host.
std::optional<std::vector<QString>> scannerFixtureCodes(const AppContainer& container, const QString& host) {
    if (!container.fixtureSession()) {
        return std::nullopt;
    }
    return std::vector<QString>{"4006381333931", "https://" + host + ".example.com/invite/fixture-invite",
                                "https://" + host + "/invite/fixture-invite"};
}

// The back camera, or the picture that the launch setting ORVI_SCANNER_PICTURE names in its place.
std::shared_ptr<QRCapture> scannerCapture() {
    const QString picture = qEnvironmentVariable("ORVI_SCANNER_PICTURE");
    if (picture.isEmpty()) {
        return std::make_shared<QRCapture>();
    }
    return std::make_shared<QRCapture>(std::make_shared<StillPictureSession>(picture.toStdString()),
                                       std::make_shared<CameraThread>(QStringLiteral("app.orvi.qr")));
}

QWidget* scannerDestination(AppContainer& container, AppCoordinator& coordinator) {
    const std::string host = container.inviteHost().value_or("");
    auto capture = scannerCapture();
    auto session = capture->session();
    auto controller = std::make_unique<ScannerController>(
        host, std::make_unique<CapturedQR>(std::move(capture)), CameraPermission{});
    // A desktop has no settings page for the camera: the way there does nothing.
    ScannerScreen::Actions actions{
        .back = goBackAction(coordinator), .open = replaceTop(coordinator), .openSettings = [] {}};
    auto* screen = new ScannerScreen(std::move(controller), std::move(session), std::move(actions),
                                     scannerFixtureCodes(container, QString::fromStdString(host)));
    coordinator.registerObserver((new ScannerPhases(screen))->observer());
    return screen;
}

QWidget* contactsDestination(AppContainer& container, AppCoordinator& coordinator) {
    if (!container.contacts()) {
        return new RoutePlaceholderView(Route::Invite{InvitePane::contacts});
    }
    const auto open = openRoute(coordinator);
    return new ContactsScreen(std::make_unique<ContactsModel>(container.contacts()),
                              {.open = open,
                               .add = [open] { open(Route::Invite{InvitePane::add}); },
                               .back = goBackAction(coordinator)});
}

} // namespace

QWidget* inviteDestination(AppContainer& container, const Route::Invite& route, AppCoordinator& coordinator) {
    if (route.pane == InvitePane::scan) {
        return scannerDestination(container, coordinator);
    }
    if (route.pane == InvitePane::contacts) {
        return contactsDestination(container, coordinator);
    }
    if (route.pane != InvitePane::add || !container.invitations()) {
        return new RoutePlaceholderView(route);
    }
    auto model = InviteModel::make(std::make_shared<ServiceInvitations>(container.invitations()));
    return new InviteScreen(std::move(model), goBackAction(coordinator));
}

QWidget* invitePreviewDestination(AppContainer& container, const Route::InvitePreview& route,
                                  AppCoordinator& coordinator) {
    if (!container.invitations()) {
        return new RoutePlaceholderView(route);
    }
    auto model =
        InvitePreviewModel::make(route.token, std::make_shared<ServiceInvitations>(container.invitations()));
    const auto open = replaceTop(coordinator);
    InvitePreviewScreen::Actions actions{
        .done = goBackAction(coordinator),
        .drawWith =
            [open](std::string userId) { open(Route::PeerDraft{EntityID<UserKind>(std::move(userId))}); },
        .openConversation =
            [open](EntityID<ConversationKind> id) {
                open(Route::Conversation{std::move(id), {}});
            },
    };
    return new InvitePreviewScreen(std::move(model), std::move(actions));
}

QWidget* joinPreviewDestination(AppContainer& container, const Route::JoinPreview& route,
                                AppCoordinator& coordinator) {
    const auto groups = container.contacts() ? container.contacts()->groups() : std::nullopt;
    if (!groups || !container.api()) {
        return new RoutePlaceholderView(route);
    }
    auto work =
        std::make_shared<GroupJoinWork>(*groups, **container.api(), container.media(), container.files());
    const auto open = replaceTop(coordinator);
    return new JoinPreviewScreen(JoinPreviewModel::make(route.code, std::move(work)),
                                 goBackAction(coordinator), [open](EntityID<ConversationKind> id) {
                                     open(Route::Conversation{std::move(id), {}});
                                 });
}

} // namespace orvi
