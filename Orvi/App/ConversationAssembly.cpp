#include "Orvi/App/ConversationAssembly.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/CoordinatorActions.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/Conversations/ConversationMenuModel.h"
#include "Orvi/Conversations/ConversationMenuPanel.h"
#include "Orvi/Conversations/ConversationMenuWork.h"
#include "Orvi/Conversations/ConversationModel.h"
#include "Orvi/Conversations/ConversationReads.h"
#include "Orvi/Conversations/ConversationScreen.h"
#include "Orvi/Services/PushRegistration.h"

#include <QPointer>

namespace orvi {

namespace {

// The conversation's menu, when there is a contacts service to act through; every mute change has
// the backend's copy of the muted list uploaded again.
std::unique_ptr<ConversationMenu> menuOf(AppContainer& container, const Route::Conversation& route) {
    if (!container.contacts()) {
        return nullptr;
    }
    auto work = std::make_shared<ConversationMenuWork>(
        container.contacts(), container.conversationReads(), container.preferences(),
        [&container, alive = container.alive()] {
            if (alive) {
                container.startOwnWork(
                    [&container] { return container.pushRegistration().uploadMutedConversations(); });
            }
        });
    return std::make_unique<ConversationMenuModel>(route.id, std::move(work));
}

} // namespace

QWidget* conversationDestination(AppContainer& container, const Route::Conversation& route,
                                 AppCoordinator& coordinator) {
    if (!container.conversationReads()) {
        return new RoutePlaceholderView(route);
    }
    auto model = std::make_unique<ConversationModel>(
        route.id, route.initialTitle, container.conversationReads(), container.newNotePoster());
    return new ConversationScreen(std::move(model),
                                  {.open =
                                       [coordinator = QPointer(&coordinator)](const Route& next) {
                                           if (coordinator) {
                                               coordinator->open(next);
                                           }
                                       },
                                   .back = goBackAction(coordinator)},
                                  menuOf(container, route), ConversationMenuPanel::forScreen);
}

} // namespace orvi
