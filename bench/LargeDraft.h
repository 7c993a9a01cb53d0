#pragma once

// A large draft for the benches that save one: strokes of 200 random points and four full-size
// fills of random cells, the same on every run.
#include "OrviCore/Drawing/DrawingDraft.h"

#include <random>
#include <string>
#include <vector>

namespace orvi::bench {

inline DrawingDraft largeDraft(int strokeCount) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    DrawingDraft draft = DrawingDraft::of(Drawing{});
    for (int s = 0; s < strokeCount; ++s) {
        std::vector<NormalizedPoint> points;
        for (uint32_t p = 0; p < 200; ++p) {
            points.push_back({unit(random), unit(random), unit(random), p * 16});
        }
        draft = draft.add(*Stroke::make("stroke-" + std::to_string(s), "user-1", "device-1", DrawingTool::pen,
                                        0xFF336699, 0.01f, std::move(points), 1, {}, {}));
    }
    for (int f = 0; f < 4; ++f) {
        std::vector<uint8_t> mask((Fill::maxCells + 7) / 8);
        for (uint8_t& byte : mask) {
            byte = static_cast<uint8_t>(random());
        }
        draft = draft.add(*Fill::make("fill-" + std::to_string(f), "user-1", "device-1", Fill::maxDimension,
                                      Fill::maxDimension, Fill::bordered, 0xFFCC0000, std::move(mask)));
    }
    return draft;
}

} // namespace orvi::bench
