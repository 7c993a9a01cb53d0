#include "Orvi/App/WidgetAssembly.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/Widget/WidgetEntryModel.h"
#include "Orvi/Widget/WidgetEntryScreen.h"
#include "Orvi/Widget/WidgetEntryWork.h"

#include <QPointer>

namespace orvi {

QWidget* widgetEntryDestination(AppContainer& container, const Route::WidgetEntry& route,
                                AppCoordinator& coordinator) {
    std::shared_ptr<WidgetEntryWork> work = container.widgetEntryWork();
    if (!work) {
        return new RoutePlaceholderView(route);
    }
    auto model = std::make_unique<WidgetEntryModel>(route.id, route.note, std::move(work));
    // Either way forward, the conversation lies under what opens.
    const Route::Conversation conversation{route.id, std::nullopt};
    QPointer<AppCoordinator> leave(&coordinator);
    WidgetEntryScreen::Actions actions{
        .edit =
            [leave, conversation](EntityID<NoteKind> note) {
                if (leave) {
                    leave->replaceTop(conversation);
                    leave->open(Route::Note{note});
                }
            },
        .newNote =
            [leave, conversation] {
                if (leave) {
                    leave->replaceTop(conversation);
                    leave->open(Route::Draft{conversation.id, std::nullopt});
                }
            },
        .back =
            [leave] {
                if (leave) {
                    leave->goBack();
                }
            },
    };
    return new WidgetEntryScreen(std::move(model), route.startNew, std::move(actions));
}

} // namespace orvi
