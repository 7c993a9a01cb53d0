#include "Orvi/App/ConversationAssembly.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/CoordinatorActions.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/Conversations/ConversationModel.h"
#include "Orvi/Conversations/ConversationReads.h"
#include "Orvi/Conversations/ConversationScreen.h"

#include <QPointer>

namespace orvi {

QWidget* conversationDestination(AppContainer& container, const Route::Conversation& route,
                                 AppCoordinator& coordinator) {
    if (!container.conversationReads()) {
        return new RoutePlaceholderView(route);
    }
    auto model = std::make_shared<ConversationModel>(
        route.id, route.initialTitle, container.conversationReads(), container.newNotePoster());
    return new ConversationScreen(std::move(model),
                                  {.open =
                                       [coordinator = QPointer(&coordinator)](const Route& next) {
                                           if (coordinator) {
                                               coordinator->open(next);
                                           }
                                       },
                                   .back = goBackAction(coordinator)},
                                  nullptr);
}

} // namespace orvi
