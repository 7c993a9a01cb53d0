#include "Orvi/App/OrviAppDelegate.h"

#include "OrviPlatform/BackgroundTasks/BackgroundTasks.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

namespace orvi {

OrviAppDelegate::OrviAppDelegate(LaunchConfiguration launch)
    : container_(std::make_unique<AppContainer>(std::move(launch), ResourceBundle::main())) {}

void OrviAppDelegate::didFinishLaunching(BackgroundTasks& tasks) {
    // With nothing to send in the background, a run of the task ends at once, successfully.
    tasks.registerTask(outboxTask,
                       [](std::shared_ptr<ProcessingTask> task) { task->setTaskCompleted(true); });
}

} // namespace orvi
