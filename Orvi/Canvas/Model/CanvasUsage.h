#pragma once

#include "Orvi/Canvas/Ports/UsageStatistics.h"
#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Drawing/Stroke.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvi {

// Turns what happens on one canvas into usage records: posts, opens, strokes, stickers and the
// time spent drawing. Main thread.
class CanvasUsage {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    CanvasUsage(std::shared_ptr<UsageStatistics> statistics, Clock now,
                std::chrono::system_clock::time_point openedAt);

    UsageStatistics& statistics() const { return *statistics_; }

    void notePosted(bool created);
    void noteOpened(std::optional<std::chrono::system_clock::time_point> lastChange);
    void recordStroke(const Stroke& stroke);
    void recordSticker(const Sticker& sticker);
    void recordDrawTime();

  private:
    // Seconds from `since` to now, with their fraction.
    double secondsSince(std::chrono::system_clock::time_point since) const;

    std::shared_ptr<UsageStatistics> statistics_;
    Clock now_;
    std::chrono::system_clock::time_point openedAt_;
    bool drew_ = false;
};

} // namespace orvi
