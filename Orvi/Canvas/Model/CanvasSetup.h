#pragma once

#include "Orvi/Canvas/Model/CanvasAuthor.h"
#include "Orvi/Canvas/Model/CanvasServices.h"
#include "Orvi/Canvas/Model/CanvasUsage.h"
#include "Orvi/Canvas/Ports/CanvasTarget.h"
#include "Orvi/Domain/Route.h"
#include "OrviCore/Concurrency/CancellationToken.h"

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvi {

// What a canvas was opened with: who draws, where the note goes, how a new one starts and the
// services, with the clocks and the usage statistics its parts answer from. Main thread.
class CanvasSetup {
  public:
    CanvasSetup(CanvasAuthor author, CanvasTarget target, std::optional<NewNoteStart> start,
                CanvasServices services);
    CanvasSetup(const CanvasSetup&) = delete;
    CanvasSetup& operator=(const CanvasSetup&) = delete;

    const CanvasAuthor& author() const { return author_; }
    const CanvasTarget& target() const { return target_; }
    std::string draftKey() const { return target_.draftKey(); }
    const std::optional<NewNoteStart>& start() const { return start_; }
    const CanvasServices& services() const { return services_; }

    CanvasUsage* usage() const { return usage_.get(); }
    void setUsage(std::shared_ptr<CanvasUsage> usage) { usage_ = std::move(usage); }
    // Counts a use in the usage statistics, when there are any.
    void count(std::string_view key) const;

    // The wall clock in milliseconds since 1970, for the live batches.
    int64_t wallClock() const;
    // Sleeps on the steady clock, the service's when there is one; it ends early once the canvas
    // ends its work, so that the canvas's delayed work never keeps it waiting.
    std::function<QCoro::Task<>(std::chrono::milliseconds)> steadySleep() const;
    // Ends every sleep, those to come included: the canvas is ending its work. Never undone.
    void endSleeps() { sleepsEnd_.cancel(); }

  private:
    const CanvasAuthor author_;
    const CanvasTarget target_;
    const std::optional<NewNoteStart> start_;
    const CanvasServices services_;
    std::shared_ptr<CanvasUsage> usage_;
    CancellationToken sleepsEnd_;
};

} // namespace orvi
