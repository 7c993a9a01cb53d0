#include "Orvi/App/LiveAssembly.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/Live/LiveInviteJoinScreen.h"

#include <QPointer>

namespace orvi {

QWidget* liveInviteDestination(AppContainer& container, const Route::LiveInvite& route,
                               AppCoordinator& coordinator) {
    std::shared_ptr<LiveInviteJoinWork> work = container.liveInviteJoinWork();
    if (!work) {
        return new RoutePlaceholderView(route);
    }
    QPointer<AppCoordinator> guarded = &coordinator;
    auto model = std::make_shared<LiveInviteJoinModel>(route.id.rawValue, std::move(work));
    const auto open = [guarded, route](std::string note) {
        if (!guarded) {
            return;
        }
        std::vector<Route> path = guarded->path();
        if (!path.empty() && path.back() == Route(route)) {
            path.back() = Route::Note{EntityID<NoteKind>(std::move(note))};
            guarded->setPath(std::move(path));
        }
    };
    const auto back = [guarded] {
        if (guarded) {
            guarded->goBack();
        }
    };
    return new LiveInviteJoinScreen(std::move(model), open, back);
}

} // namespace orvi
