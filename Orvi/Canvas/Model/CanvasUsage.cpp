#include "Orvi/Canvas/Model/CanvasUsage.h"

#include "OrviCore/Drawing/DrawingTool.h"
#include "OrviCore/Usage/UsageKeys.h"

#include <cmath>

namespace orvi {

namespace {

constexpr float shortestCountedStroke = 0.01F;

float length(const std::vector<NormalizedPoint>& points) {
    float total = 0;
    for (size_t index = 1; index < points.size(); ++index) {
        total += std::hypot(points[index].x - points[index - 1].x, points[index].y - points[index - 1].y);
    }
    return total;
}

} // namespace

CanvasUsage::CanvasUsage(std::shared_ptr<UsageStatistics> statistics, Clock now,
                         std::chrono::system_clock::time_point openedAt)
    : statistics_(std::move(statistics)), now_(std::move(now)), openedAt_(openedAt) {}

double CanvasUsage::secondsSince(std::chrono::system_clock::time_point since) const {
    return std::chrono::duration<double>(now_() - since).count();
}

void CanvasUsage::notePosted(bool created) {
    statistics_->increment(UsageCounter::notesPosted, 1);
    if (!created) {
        return;
    }
    statistics_->increment(UsageCounter::notesCreated, 1);
    auto sinceEpoch = std::chrono::duration<double>(now_().time_since_epoch()).count();
    statistics_->gauge(UsageGauge::lastNoteCreatedAt, static_cast<int64_t>(sinceEpoch * 1000));
}

void CanvasUsage::noteOpened(std::optional<std::chrono::system_clock::time_point> lastChange) {
    statistics_->increment(UsageCounter::notesOpened, 1);
    if (!lastChange) {
        return;
    }
    auto delay = static_cast<int64_t>(secondsSince(*lastChange));
    // A last change in the future is a clock's fault, not a delay.
    if (delay >= 0) {
        statistics_->record(UsageHistogram::openDelaySeconds, delay);
    }
}

void CanvasUsage::recordStroke(const Stroke& stroke) {
    if (stroke.points.size() < 2) {
        return;
    }
    // Written so that a length that is not a number counts as too short.
    if (!(length(stroke.points) >= shortestCountedStroke)) {
        return;
    }
    statistics_->increment(UsageCounter::strokes, 1);
    statistics_->increment(UsageCounter::tool(rawValue(stroke.tool)), 1);
    statistics_->record(UsageHistogram::brushSize, static_cast<int64_t>(stroke.width * 1000));
    int64_t alpha = stroke.colorARGB >> 24;
    statistics_->record(UsageHistogram::brushOpacity, (alpha * 3289700) >> 23);
    statistics_->record(UsageHistogram::colourBucket, usageHistogram::colourBucket(stroke.colorARGB));
    if (!drew_) {
        drew_ = true;
        statistics_->record(UsageHistogram::firstStrokeMillis,
                            static_cast<int64_t>(secondsSince(openedAt_) * 1000));
    }
}

void CanvasUsage::recordSticker(const Sticker& sticker) {
    if (sticker.hasImage()) {
        statistics_->increment(UsageCounter::stickers, 1);
    }
    if (sticker.text) {
        statistics_->increment(UsageCounter::textUses, 1);
    }
}

void CanvasUsage::recordDrawTime() {
    if (!drew_) {
        return;
    }
    drew_ = false;
    statistics_->record(UsageHistogram::noteDrawSeconds, static_cast<int64_t>(secondsSince(openedAt_)));
}

} // namespace orvi
