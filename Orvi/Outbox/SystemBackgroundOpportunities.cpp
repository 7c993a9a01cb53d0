#include "Orvi/Outbox/SystemBackgroundOpportunities.h"

#include <QLoggingCategory>

namespace orvi {

Q_DECLARE_LOGGING_CATEGORY(outboxLog)

std::optional<BackgroundOpportunities::TimeID>
SystemBackgroundOpportunities::beginBackgroundTime(std::function<void()> expiration) {
    return tasks_.beginBackgroundTime(timeName, std::move(expiration));
}

void SystemBackgroundOpportunities::endBackgroundTime(TimeID id) {
    tasks_.endBackgroundTime(id);
}

void SystemBackgroundOpportunities::requestProcessingTime() {
    const ProcessingTaskRequest request{
        .identifier = taskIdentifier, .requiresNetworkConnectivity = true, .requiresExternalPower = false};
    if (!tasks_.submit(request)) {
        qCInfo(outboxLog, "No background send requested: %s", "no handler is registered for the task");
    }
}

} // namespace orvi
