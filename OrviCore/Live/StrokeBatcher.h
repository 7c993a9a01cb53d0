#pragma once

#include "OrviCore/Live/LiveOperations.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The sending side of the stroke being drawn: its first point goes at once in the begin, the rest in
// batches of `maxPoints` or whatever came within `maxDelayMillis`, so the stroke shows on the other
// devices while it is drawn without a message per point.
class StrokeBatcher {
  public:
    // What the canvas gives its batcher.
    static constexpr int64_t maxPointsPerBatch = 16;
    static constexpr int64_t maxBatchDelayMillis = 50;

    StrokeBatcher(int64_t maxPoints = maxPointsPerBatch, int64_t maxDelayMillis = maxBatchDelayMillis)
        : maxPoints_(maxPoints), maxDelayMillis_(maxDelayMillis) {}

    bool isOpen() const { return openStrokeId_.has_value(); }

    // Opens the stroke; one still open is dropped without a word, so end or cancel it first. The brush
    // version is the recipe's base version, or the tool's newest without a recipe.
    LiveStrokeOperation begin(std::string strokeId, DrawingTool tool, uint32_t colorARGB, float width,
                              NormalizedPoint point, int64_t nowMillis, std::vector<uint32_t> glitterColors,
                              std::optional<BrushRecipe> brushRecipe);
    // A batch when it is full or the last one went long enough ago; none without an open stroke.
    std::optional<LiveStrokeOperation> add(NormalizedPoint point, int64_t nowMillis);
    // The points of a pause, once long enough has passed.
    std::optional<LiveStrokeOperation> drain(int64_t nowMillis);
    // The pending points, if any, then the end; the stroke is closed.
    std::vector<LiveStrokeOperation> end(int64_t nowMillis);
    // The cancel, with the pending points never sent; the stroke is closed.
    std::vector<LiveStrokeOperation> cancel();

  private:
    int64_t maxPoints_;
    int64_t maxDelayMillis_;
    std::optional<std::string> openStrokeId_;
    std::vector<NormalizedPoint> pending_;
    int64_t lastFlushMillis_ = 0;

    LiveStrokeOperation flush(int64_t nowMillis);
    bool due(int64_t nowMillis) const;
};

} // namespace orvi
