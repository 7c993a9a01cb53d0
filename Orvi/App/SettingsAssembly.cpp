#include "Orvi/App/SettingsAssembly.h"

#include "Orvi/Accounts/DeviceName.h"
#include "Orvi/Admin/AdminScreen.h"
#include "Orvi/App/AppContainer.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/CoordinatorActions.h"
#include "Orvi/Domain/LegalLinks.h"
#include "Orvi/Settings/InvitationLinks.h"
#include "Orvi/Settings/SettingsScreen.h"
#include "Orvi/Settings/SettingsWork.h"

#include <QPointer>

namespace orvi {

QWidget* settingsDestination(AppContainer& container, AppCoordinator& coordinator) {
    SettingsScreen::Inputs inputs{
        .back = goBackAction(coordinator),
        .signOut = container.signOut(),
        .deleteAccount = container.deleteAccount(),
        .usage = container.usage(),
        .admin = container.admin(),
        .openAdmin =
            [coordinator = QPointer(&coordinator)] {
                if (coordinator) {
                    coordinator->open(Route::Admin{});
                }
            },
        .preferences = container.preferences(),
        .terms = LegalLinks::terms(),
        .privacy = LegalLinks::privacy(),
    };
    if (container.profiles() && container.media()) {
        inputs.profile = SettingsModel::make(std::make_shared<SettingsWork>(
            *container.profiles(), *container.media(), container.files(), thisDeviceName().toStdString()));
    }
    if (container.invitations()) {
        inputs.links = ActiveLinksModel::make(std::make_shared<InvitationLinks>(container.invitations()));
    }
#ifdef ORVI_LIVE_DIAGNOSTIC
    inputs.openLiveDiagnostic = [coordinator = QPointer(&coordinator)] {
        if (coordinator) {
            coordinator->open(Route::LiveDiagnostic{});
        }
    };
#endif
    return new SettingsScreen(std::move(inputs));
}

QWidget* adminDestination(AppContainer& container, AppCoordinator& coordinator) {
    if (!container.admin()) {
        return nullptr;
    }
    return new AdminScreen(AdminModel::make(container.admin()), goBackAction(coordinator));
}

} // namespace orvi
