#pragma once

#include "Orvi/Outbox/BackgroundOpportunities.h"
#include "OrviPlatform/BackgroundTasks/BackgroundTasks.h"

namespace orvi {

// The opportunities through the platform's background tasks, which outlive this.
class SystemBackgroundOpportunities : public BackgroundOpportunities {
  public:
    static constexpr const char* timeName = "Sending a drawing";
    static constexpr const char* taskIdentifier = "app.orvi.outbox";

    explicit SystemBackgroundOpportunities(BackgroundTasks& tasks) : tasks_(tasks) {}

    std::optional<TimeID> beginBackgroundTime(std::function<void()> expiration) override;
    void endBackgroundTime(TimeID id) override;
    void requestProcessingTime() override;

  private:
    BackgroundTasks& tasks_;
};

} // namespace orvi
