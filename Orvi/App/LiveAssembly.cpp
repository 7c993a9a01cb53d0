#include "Orvi/App/LiveAssembly.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/PlaceholderViews.h"
#include "Orvi/Live/LiveDiagnosticScreen.h"
#include "Orvi/Live/LiveInviteJoinScreen.h"
#include "Orvi/Live/LiveStack.h"

#include <QPointer>

namespace orvi {

QWidget* liveInviteDestination(AppContainer& container, const Route::LiveInvite& route,
                               AppCoordinator& coordinator) {
    std::shared_ptr<LiveInviteJoinWork> work = container.liveInviteJoinWork();
    if (!work) {
        return new RoutePlaceholderView(route);
    }
    QPointer<AppCoordinator> guarded = &coordinator;
    auto model = std::make_unique<LiveInviteJoinModel>(route.id, std::move(work));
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

QWidget* liveDiagnosticDestination(AppContainer& container, AppCoordinator& coordinator) {
#ifdef ORVI_LIVE_DIAGNOSTIC
    QPointer<AppCoordinator> guarded = &coordinator;
    auto model = std::make_unique<LiveDiagnosticModel>(LiveStack::access(container.liveStack()),
                                                       container.conversationList(),
                                                       container.canvasAuthor().deviceID);
    return new LiveDiagnosticScreen(std::move(model), [guarded] {
        if (guarded) {
            guarded->goBack();
        }
    });
#else
    (void)container;
    (void)coordinator;
    return new RoutePlaceholderView(Route::LiveDiagnostic{});
#endif
}

} // namespace orvi
