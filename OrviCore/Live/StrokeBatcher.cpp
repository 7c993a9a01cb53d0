#include "OrviCore/Live/StrokeBatcher.h"

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Support/Saturating.h"

namespace orvi {

LiveStrokeOperation StrokeBatcher::begin(std::string strokeId, DrawingTool tool, uint32_t colorARGB,
                                         float width, NormalizedPoint point, int64_t nowMillis,
                                         std::vector<uint32_t> glitterColors,
                                         std::optional<BrushRecipe> brushRecipe) {
    openStrokeId_ = strokeId;
    pending_.clear();
    lastFlushMillis_ = nowMillis;
    const uint32_t brushVersion = brushRecipe ? brushRecipe->baseVersion : Brushes::current(tool).version;
    return LiveStrokeOperation::Begin{
        std::move(strokeId),   tool, colorARGB, width, {point}, brushVersion, std::move(glitterColors),
        std::move(brushRecipe)};
}

std::optional<LiveStrokeOperation> StrokeBatcher::add(NormalizedPoint point, int64_t nowMillis) {
    if (!isOpen()) {
        return std::nullopt;
    }
    pending_.push_back(point);
    if (static_cast<int64_t>(pending_.size()) >= maxPoints_ || due(nowMillis)) {
        return flush(nowMillis);
    }
    return std::nullopt;
}

std::optional<LiveStrokeOperation> StrokeBatcher::drain(int64_t nowMillis) {
    if (!isOpen() || pending_.empty() || !due(nowMillis)) {
        return std::nullopt;
    }
    return flush(nowMillis);
}

std::vector<LiveStrokeOperation> StrokeBatcher::end(int64_t nowMillis) {
    if (!isOpen()) {
        return {};
    }
    std::vector<LiveStrokeOperation> operations;
    if (!pending_.empty()) {
        operations.push_back(flush(nowMillis));
    }
    operations.push_back(LiveStrokeOperation::End{std::move(*openStrokeId_)});
    openStrokeId_.reset();
    return operations;
}

std::vector<LiveStrokeOperation> StrokeBatcher::cancel() {
    if (!isOpen()) {
        return {};
    }
    std::vector<LiveStrokeOperation> operations{LiveStrokeOperation::Cancel{std::move(*openStrokeId_)}};
    openStrokeId_.reset();
    pending_.clear();
    return operations;
}

LiveStrokeOperation StrokeBatcher::flush(int64_t nowMillis) {
    LiveStrokeOperation batch = LiveStrokeOperation::Points{*openStrokeId_, std::move(pending_)};
    pending_.clear();
    lastFlushMillis_ = nowMillis;
    return batch;
}

bool StrokeBatcher::due(int64_t nowMillis) const {
    return saturatingSubtract(nowMillis, lastFlushMillis_) >= maxDelayMillis_;
}

} // namespace orvi
