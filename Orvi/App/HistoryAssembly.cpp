#include "Orvi/App/HistoryAssembly.h"

#include "Orvi/App/AppContainer.h"
#include "Orvi/App/AppCoordinator.h"
#include "Orvi/App/CoordinatorActions.h"
#include "Orvi/App/PaperHandoffActions.h"
#include "Orvi/Canvas/Stores/StoredCanvasPictures.h"
#include "Orvi/History/HistoryReads.h"
#include "Orvi/History/NoteHistoryScreen.h"
#include "Orvi/History/NoteScreen.h"
#include "Orvi/Services/DailyUsageStatistics.h"
#include "OrviCore/Usage/UsageKeys.h"

namespace orvi {

QWidget* historyDestination(AppContainer& container, const Route::NoteHistory& route,
                            AppCoordinator& coordinator) {
    if (!container.historyReads()) {
        return new NoteScreen(route.id, container.notes().get(),
                              std::make_shared<StoredCanvasPictures>(container.files()));
    }
    auto model = NoteHistoryModel::make(route.id, container.historyReads());
    const auto handoffs = std::make_shared<PaperHandoffActions>(&coordinator);
    const auto usage = container.usage();
    const EntityID<NoteKind> note = route.id;
    NoteHistoryScreen::Actions actions{
        .back = goBackAction(coordinator),
        .edit =
            [handoffs, usage, note] {
                if (usage) {
                    usage->increment(UsageCounter::historyEdits, 1);
                }
                handoffs->historyEdit(note);
            },
        .handoff =
            [handoffs, note](std::optional<QImage> picture, bool committed, QRectF source, double progress) {
                handoffs->historyHandoff(note, std::move(picture), source, progress, committed);
            },
    };
    std::optional<std::string> revision;
    if (route.revision) {
        revision = route.revision->rawValue;
    }
    return new NoteHistoryScreen(std::move(model), std::move(revision), std::move(actions), usage,
                                 PhotoLibrary::picturesFolder());
}

} // namespace orvi
