#include "Orvi/App/OrviAppDelegate.h"

#include "Orvi/Outbox/BackgroundSending.h"
#include "OrviPlatform/BackgroundTasks/BackgroundTasks.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

namespace orvi {

namespace {

// One run of the outbox's processing task: its expiry ends the wait, and the task reports whether
// every row went out.
QCoro::Task<void> sendInBackground(std::shared_ptr<BackgroundSending> sending,
                                   std::shared_ptr<ProcessingTask> task) {
    CancellationToken expiry;
    task->setExpirationHandler([expiry] { expiry.cancel(); });
    const bool sent = co_await sending->sendWhileInBackground(std::move(expiry));
    task->setTaskCompleted(sent);
}

} // namespace

OrviAppDelegate::OrviAppDelegate(LaunchConfiguration launch)
    : container_(std::make_unique<AppContainer>(std::move(launch), ResourceBundle::main())) {}

void OrviAppDelegate::didFinishLaunching(BackgroundTasks& tasks) {
    // Held weakly: a run after the container is gone, or in a run without sending, ends at once.
    std::weak_ptr<BackgroundSending> weak = container_->backgroundSending();
    tasks.registerTask(outboxTask, [weak](std::shared_ptr<ProcessingTask> task) {
        std::shared_ptr<BackgroundSending> sending = weak.lock();
        if (!sending) {
            task->setTaskCompleted(true);
            return;
        }
        sendInBackground(std::move(sending), std::move(task));
    });
}

} // namespace orvi
