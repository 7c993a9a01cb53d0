#include "Orvi/App/InvitesAssembly.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/Invites/InvitationServices.h"
#include "Orvi/Invites/InvitePreviewScreen.h"
#include "Orvi/Invites/InviteScreen.h"
#include "Orvi/Invites/JoinPreviewScreen.h"
#include "Orvi/Services/Contacts.h"

#include <QPointer>

namespace orvi {

namespace {

std::function<void()> goBack(AppCoordinator& coordinator) {
    return [coordinator = QPointer(&coordinator)] {
        if (coordinator) {
            coordinator->goBack();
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

} // namespace

QWidget* inviteDestination(AppContainer& container, const Route::Invite& route, AppCoordinator& coordinator) {
    if (route.pane != InvitePane::add || !container.invitations()) {
        return new RoutePlaceholderView(route);
    }
    auto model = InviteModel::make(std::make_shared<ServiceInvitations>(container.invitations()));
    return new InviteScreen(std::move(model), goBack(coordinator));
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
        .done = goBack(coordinator),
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
    return new JoinPreviewScreen(JoinPreviewModel::make(route.code, std::move(work)), goBack(coordinator),
                                 [open](EntityID<ConversationKind> id) {
                                     open(Route::Conversation{std::move(id), {}});
                                 });
}

} // namespace orvi
