#pragma once

#include "Orvi/Accounts/SessionSource.h"
#include "Orvi/App/PaperHandoff.h"
#include "Orvi/Domain/Route.h"
#include "Orvi/Services/AppLifecycleObserver.h"
#include "OrviPlatform/App/ScenePhase.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoro/QCoroTask>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvi {

// Knows where the app is: the session state, the navigation path over the home screen, the route
// shown as a sheet, the routes waiting for enrolment, the paper hand-off and the new-note backdrop,
// the tasks bound to the current session and the lifecycle observers. Main thread only.
class AppCoordinator : public ObservableObject {
    Q_OBJECT
  public:
    struct WeakObserver {
        std::weak_ptr<AppLifecycleObserver> value;
    };
    static constexpr std::size_t maxPendingRoutes = 8;

    explicit AppCoordinator(std::shared_ptr<SessionSource> sessionSource);

    const SessionState& session() const { return session_; }
    int64_t generation() const { return generation_; }
    const std::vector<Route>& path() const { return path_; }
    const std::optional<Route>& presented() const { return presented_; }
    const std::shared_ptr<PaperHandoff>& paperHandoff() const { return paperHandoff_; }
    const std::shared_ptr<NewNoteBackdrop>& newNoteBackdrop() const { return newNoteBackdrop_; }
    const std::vector<Route>& pendingRoutes() const { return pendingRoutes_; }

    // Written by the navigation stack when the user pops, and by the session root.
    void setPath(std::vector<Route> path);
    void setPresented(std::optional<Route> route) { assign(presented_, std::move(route)); }

    // Follows the session source; a second call does nothing.
    void startSessionWatch();
    // Shows the route now when enrolled, else queues it.
    void open(const Route& route);
    void navigate(const Route& route);
    void replaceTop(const Route& route);
    // Dismisses the sheet or pops the top; false when there was nothing to do.
    bool goBack();

    void registerObserver(const std::shared_ptr<AppLifecycleObserver>& observer);
    // The observers still alive, in the order they hear of phases.
    std::vector<std::shared_ptr<AppLifecycleObserver>> observers() const;
    void scenePhaseChanged(ScenePhase phase);

    // Runs `operation` as work of the current session; `completion` runs after it only while the
    // session has not changed since, as the same work. A session change cancels the session's work,
    // which the coordinator still holds until it ends.
    void runScoped(std::function<QCoro::Task<>()> operation, std::function<QCoro::Task<>()> completion);
    // The current session's work still under way.
    std::size_t scopedTaskCount() const { return sessionTaskCount_; }
    // Cancels the work of every session and waits for its end: for the owner of what the work uses,
    // before it lets go of that.
    void endScopedTasks() { sessionTasks_.end(); }

    // The paper hand-off and the new-note backdrop.
    void updatePaperHandoff(std::optional<QImage> image, const QString& noteId, QRectF source,
                            double progress, bool commit);
    void setPaperHandoffDestination(QRectF rect, bool immediately);
    void paperHandoffProgressAnimationFinished(QUuid id);
    void finishPaperHandoffIfComplete(const std::shared_ptr<PaperHandoff>& handoff);
    void setNewNoteBackdrop(std::optional<QImage> image, QRectF frame);

  private:
    void applySessionState(const SessionState& state);
    void cancelScopedTasks();
    QCoro::Task<> runInSession(int64_t generation, std::function<QCoro::Task<>()> operation,
                               std::function<QCoro::Task<>()> completion);
    void setPaperHandoff(std::shared_ptr<PaperHandoff> handoff);
    void setNewNoteBackdrop(std::shared_ptr<NewNoteBackdrop> backdrop);
    void applyPathRule();

    SessionState session_;
    int64_t generation_ = 0;
    std::vector<Route> path_;
    std::optional<Route> presented_;
    std::shared_ptr<PaperHandoff> paperHandoff_;
    std::shared_ptr<NewNoteBackdrop> newNoteBackdrop_;
    std::vector<Route> pendingRoutes_;
    std::shared_ptr<SessionSource> sessionSource_;
    bool sessionWatchStarted_ = false;
    std::vector<WeakObserver> lifecycleObservers_;
    bool isActive_ = false;
    std::size_t sessionTaskCount_ = 0;
    TaskScope sessionTasks_;
};

} // namespace orvi
