#include "Orvi/App/AppCoordinator.h"

#include "Orvi/App/NavigationLog.h"
#include "OrviPlatform/UI/Animation.h"

#include <QLoggingCategory>

#include <algorithm>

namespace orvi {

namespace {

constexpr double returnSeconds = 0.18;
constexpr double destinationSeconds = 0.24;
} // namespace

AppCoordinator::AppCoordinator(std::shared_ptr<SessionSource> sessionSource)
    : sessionSource_(std::move(sessionSource)) {}

void AppCoordinator::setPath(std::vector<Route> path) {
    assign(path_, std::move(path));
    applyPathRule();
}

void AppCoordinator::startSessionWatch() {
    if (sessionWatchStarted_) {
        return;
    }
    sessionWatchStarted_ = true;
    // Delivered with this coordinator as context: once it is gone, nothing more is applied.
    sessionSource_->stateUpdates(this, [this](const SessionState& state) { applySessionState(state); }, {});
}

void AppCoordinator::applySessionState(const SessionState& state) {
    if (state == session_) {
        return;
    }
    bool wasEnrolled = session_.isEnrolled();
    session_ = state;
    ++generation_;
    // The old session's tasks end before anyone hears of the new one, so that a task started for
    // the new session on that news is not cancelled with them.
    cancelScopedTasks();
    notifyChanged();
    setPath({});
    setPresented(std::nullopt);
    setPaperHandoff(nullptr);
    setNewNoteBackdrop(std::shared_ptr<NewNoteBackdrop>());
    if (wasEnrolled) {
        assign(pendingRoutes_, std::vector<Route>{});
    }
    if (state.isEnrolled()) {
        std::vector<Route> queued = pendingRoutes_;
        assign(pendingRoutes_, std::vector<Route>{});
        for (const Route& route : queued) {
            navigate(route);
        }
    }
}

void AppCoordinator::open(const Route& route) {
    if (session_.isEnrolled()) {
        navigate(route);
        return;
    }
    std::vector<Route> queue = pendingRoutes_;
    if (queue.empty() || queue.back() != route) {
        queue.push_back(route);
    }
    if (queue.size() > maxPendingRoutes) {
        queue.erase(queue.begin(), queue.end() - maxPendingRoutes);
    }
    assign(pendingRoutes_, std::move(queue));
    qCDebug(navigationLog, "Queued %s until enrollment", route.logDescription().c_str());
}

void AppCoordinator::navigate(const Route& route) {
    setPresented(std::nullopt);
    if (!path_.empty() && path_.back() == route) {
        return;
    }
    std::vector<Route> next = path_;
    next.push_back(route);
    setPath(std::move(next));
}

void AppCoordinator::replaceTop(const Route& route) {
    setPresented(std::nullopt);
    std::vector<Route> next = path_;
    if (!next.empty()) {
        next.pop_back();
    }
    if (next.empty() || next.back() != route) {
        next.push_back(route);
    }
    setPath(std::move(next));
}

bool AppCoordinator::goBack() {
    if (presented_) {
        setPresented(std::nullopt);
        return true;
    }
    if (path_.empty()) {
        return false;
    }
    std::vector<Route> next = path_;
    next.pop_back();
    setPath(std::move(next));
    return true;
}

void AppCoordinator::applyPathRule() {
    if (!paperHandoff_) {
        return;
    }
    const Route::Note* top = path_.empty() ? nullptr : path_.back().as<Route::Note>();
    if (!top || QString::fromStdString(top->id.rawValue) != paperHandoff_->noteId()) {
        setPaperHandoff(nullptr);
    }
}

void AppCoordinator::registerObserver(const std::shared_ptr<AppLifecycleObserver>& observer) {
    std::erase_if(lifecycleObservers_, [&](const WeakObserver& entry) {
        auto existing = entry.value.lock();
        return !existing || existing == observer;
    });
    lifecycleObservers_.push_back({observer});
}

std::vector<std::shared_ptr<AppLifecycleObserver>> AppCoordinator::observers() const {
    std::vector<std::shared_ptr<AppLifecycleObserver>> alive;
    for (const WeakObserver& entry : lifecycleObservers_) {
        if (auto observer = entry.value.lock()) {
            alive.push_back(std::move(observer));
        }
    }
    return alive;
}

void AppCoordinator::scenePhaseChanged(ScenePhase phase) {
    if (phase == ScenePhase::inactive || (phase == ScenePhase::active) == isActive_) {
        return;
    }
    isActive_ = phase == ScenePhase::active;
    for (const std::shared_ptr<AppLifecycleObserver>& observer : observers()) {
        isActive_ ? observer->appDidBecomeActive() : observer->appDidEnterBackground();
    }
}

void AppCoordinator::runScoped(std::function<QCoro::Task<>()> operation,
                               std::function<QCoro::Task<>()> completion) {
    sessionTasks_.start(runInSession(generation_, std::move(operation), std::move(completion)));
}

QCoro::Task<> AppCoordinator::runInSession(int64_t generation, std::function<QCoro::Task<>()> operation,
                                           std::function<QCoro::Task<>()> completion) {
    ++sessionTaskCount_;
    co_await operation();
    if (generation_ == generation) {
        --sessionTaskCount_;
        co_await completion();
    }
}

void AppCoordinator::cancelScopedTasks() {
    sessionTasks_.cancelAll();
    sessionTaskCount_ = 0;
}

// Both always notify, an empty one too: what draws them may have gone out of step with them.
void AppCoordinator::setPaperHandoff(std::shared_ptr<PaperHandoff> handoff) {
    paperHandoff_ = std::move(handoff);
    notifyChanged();
}

void AppCoordinator::setNewNoteBackdrop(std::shared_ptr<NewNoteBackdrop> backdrop) {
    newNoteBackdrop_ = std::move(backdrop);
    notifyChanged();
}

void AppCoordinator::updatePaperHandoff(std::optional<QImage> image, const QString& noteId, QRectF source,
                                        double progress, bool commit) {
    if (!image) {
        setPaperHandoff(nullptr);
        return;
    }
    if (!paperHandoff_ || paperHandoff_->noteId() != noteId) {
        setPaperHandoff(std::make_shared<PaperHandoff>(std::move(*image), noteId, source));
    }
    std::shared_ptr<PaperHandoff> handoff = paperHandoff_;
    if (progress == 0 && handoff->progress() > 0 && !commit) {
        handoff->setReturning(true);
        QUuid id = handoff->id();
        withAnimation(
            Animation::easeOut(returnSeconds), [&] { handoff->setProgress(0); }, this,
            [this, id] {
                if (paperHandoff_ && paperHandoff_->id() == id) {
                    setPaperHandoff(nullptr);
                }
            });
        return;
    }
    handoff->setProgress(std::clamp(progress, 0.0, 1.0));
    if (commit) {
        handoff->setCommitted(true);
    }
}

void AppCoordinator::setPaperHandoffDestination(QRectF rect, bool immediately) {
    std::shared_ptr<PaperHandoff> handoff = paperHandoff_;
    if (!handoff || handoff->destination() == rect) {
        return;
    }
    uint64_t generation = handoff->destinationGeneration() + 1; // wraps at 2^64
    handoff->setDestinationGeneration(generation);
    QUuid id = handoff->id();
    if (!handoff->expectedSize() || *handoff->expectedSize() != rect.size()) {
        handoff->setRenderComplete(false);
    }
    handoff->setExpectedSize(rect.size());
    handoff->setGeometryAnimationComplete(false);
    std::optional<Animation> animation;
    if (!immediately) {
        animation = Animation::easeOut(destinationSeconds);
    }
    withAnimation(
        animation, [&] { handoff->setDestination(rect); }, this,
        [this, id, generation] {
            if (paperHandoff_ && paperHandoff_->id() == id &&
                paperHandoff_->destinationGeneration() == generation) {
                paperHandoff_->setGeometryAnimationComplete(true);
                finishPaperHandoffIfComplete(paperHandoff_);
            }
        });
}

void AppCoordinator::paperHandoffProgressAnimationFinished(QUuid id) {
    if (paperHandoff_ && paperHandoff_->id() == id) {
        paperHandoff_->setProgressAnimationComplete(true);
        finishPaperHandoffIfComplete(paperHandoff_);
    }
}

void AppCoordinator::finishPaperHandoffIfComplete(const std::shared_ptr<PaperHandoff>& handoff) {
    if (handoff && handoff->progressAnimationComplete() && handoff->geometryAnimationComplete() &&
        handoff->renderComplete()) {
        setPaperHandoff(nullptr);
    }
}

void AppCoordinator::setNewNoteBackdrop(std::optional<QImage> image, QRectF frame) {
    if (image) {
        setNewNoteBackdrop(std::make_shared<NewNoteBackdrop>(std::move(*image), frame));
    } else {
        setNewNoteBackdrop(std::shared_ptr<NewNoteBackdrop>());
    }
}

} // namespace orvi
