#include "Orvi/App/GroupsAssembly.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/CoordinatorActions.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/Groups/GroupMaker.h"
#include "Orvi/Groups/GroupScreen.h"
#include "Orvi/Groups/GroupWork.h"
#include "Orvi/Groups/NewGroupScreen.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Services/Contacts.h"

#include <QPointer>

namespace orvi {

QWidget* groupDestination(AppContainer& container, const Route::Group& route, AppCoordinator& coordinator) {
    const auto& contacts = container.contacts();
    const auto groups = contacts ? contacts->groups() : std::nullopt;
    if (!groups) {
        return new RoutePlaceholderView(route);
    }
    auto work = std::make_shared<GroupWork>(*groups, contacts, container.profiles());
    const QPointer<AppCoordinator> navigation(&coordinator);
    return new GroupScreen(GroupModel::make(route.id, std::move(work)), goBackAction(coordinator),
                           [navigation] {
                               if (navigation) {
                                   navigation->setPresented(std::nullopt);
                                   navigation->setPath({});
                               }
                           });
}

QWidget* newGroupDestination(AppContainer& container, AppCoordinator& coordinator) {
    const auto& contacts = container.contacts();
    const auto& notes = container.notes();
    if (!contacts || !notes) {
        return new RoutePlaceholderView(Route::NewGroup{});
    }
    auto work = std::make_shared<GroupMaker>(contacts, notes->media(),
                                             PhotoStore(notes->files(), notes->media().cache()),
                                             notes->files().disposableRoot() / "uploads");
    const QPointer<AppCoordinator> navigation(&coordinator);
    return new NewGroupScreen(
        NewGroupModel::make(std::move(work)), goBackAction(coordinator),
        [navigation](EntityID<ConversationKind> id) {
            if (navigation) {
                navigation->replaceTop(Route::Conversation{std::move(id), std::nullopt});
            }
        });
}

} // namespace orvi
