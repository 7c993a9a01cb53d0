#include "OrviPlatform/BackgroundTasks/BackgroundTasks.h"

#include <QNetworkInformation>
#include <QPointer>

namespace orvi {

namespace {

// Usable unless the system says it is not; without a way to tell, usable.
bool systemNetworkUsable() {
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) {
        return true;
    }
    const auto reachability = QNetworkInformation::instance()->reachability();
    return reachability != QNetworkInformation::Reachability::Disconnected &&
           reachability != QNetworkInformation::Reachability::Local;
}

} // namespace

void ProcessingTask::setTaskCompleted(bool success) {
    if (result_) {
        return;
    }
    result_ = success;
    if (ended_) {
        ended_();
    }
}

DesktopBackgroundTasks::DesktopBackgroundTasks(std::chrono::milliseconds budget,
                                               std::function<bool()> networkUsable, QObject* parent)
    : QObject(parent), budget_(budget),
      networkUsable_(networkUsable ? std::move(networkUsable) : systemNetworkUsable) {}

DesktopBackgroundTasks& DesktopBackgroundTasks::shared() {
    // Never destroyed: services may still hold lent time while the process ends.
    static auto* tasks = new DesktopBackgroundTasks;
    return *tasks;
}

std::unique_ptr<QTimer> DesktopBackgroundTasks::budgetTimer(std::function<void()> expire) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setInterval(budget_);
    connect(timer.get(), &QTimer::timeout, this, std::move(expire));
    timer->start();
    return timer;
}

std::optional<BackgroundTasks::TimeID>
DesktopBackgroundTasks::beginBackgroundTime(const QString&, std::function<void()> expiration) {
    const TimeID id = next_++;
    lent_[id] = Lent{std::move(expiration), budgetTimer([this, id] {
                         auto found = lent_.find(id);
                         if (found == lent_.end()) {
                             return;
                         }
                         std::function<void()> expiration = std::move(found->second.expiration);
                         lent_.erase(found);
                         if (expiration) {
                             expiration();
                         }
                         checkFinished();
                     })};
    return id;
}

void DesktopBackgroundTasks::endBackgroundTime(TimeID id) {
    if (lent_.erase(id)) {
        checkFinished();
    }
}

void DesktopBackgroundTasks::registerTask(const QString& identifier, Launch launch) {
    handlers_[identifier] = std::move(launch);
}

std::expected<void, BackgroundTaskError>
DesktopBackgroundTasks::submit(const ProcessingTaskRequest& request) {
    if (!handlers_.contains(request.identifier)) {
        return std::unexpected(BackgroundTaskError::notPermitted);
    }
    waiting_[request.identifier] = request;
    runDue(exiting_);
    return {};
}

void DesktopBackgroundTasks::setInBackground(bool inBackground) {
    inBackground_ = inBackground;
    runDue(exiting_);
}

void DesktopBackgroundTasks::networkChanged() {
    runDue(exiting_);
}

void DesktopBackgroundTasks::finishBeforeExit() {
    exiting_ = true;
    runDue(true);
    checkFinished();
}

bool DesktopBackgroundTasks::keepsProcessAlive() const {
    return !lent_.empty() || !running_.empty();
}

void DesktopBackgroundTasks::runDue(bool beforeExit) {
    if (!beforeExit && !inBackground_) {
        return;
    }
    std::vector<ProcessingTaskRequest> due;
    for (auto entry = waiting_.begin(); entry != waiting_.end();) {
        if (beforeExit || !entry->second.requiresNetworkConnectivity || networkUsable_()) {
            due.push_back(entry->second);
            entry = waiting_.erase(entry);
        } else {
            ++entry;
        }
    }
    for (const ProcessingTaskRequest& request : due) {
        run(request);
    }
}

void DesktopBackgroundTasks::run(const ProcessingTaskRequest& request) {
    const uint64_t key = next_++;
    auto task = std::make_shared<ProcessingTask>(request.identifier);
    task->ended_ = [self = QPointer(this), key] {
        if (self && self->running_.erase(key)) {
            self->checkFinished();
        }
    };
    running_[key] = Running{task, budgetTimer([this, key] {
                                auto found = running_.find(key);
                                if (found == running_.end()) {
                                    return;
                                }
                                std::shared_ptr<ProcessingTask> expired = found->second.task;
                                running_.erase(found);
                                if (expired->expiration_) {
                                    expired->expiration_();
                                }
                                checkFinished();
                            })};
    handlers_.at(request.identifier)(task);
}

void DesktopBackgroundTasks::checkFinished() {
    if (exiting_ && !finished_ && !keepsProcessAlive()) {
        finished_ = true;
        Q_EMIT finished();
    }
}

} // namespace orvi
