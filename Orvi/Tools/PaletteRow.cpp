#include "Orvi/Tools/PaletteRow.h"

#include "OrviCore/Tools/ArcGeometry.h"

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {
constexpr float fadeReach = 0.9f;
} // namespace

std::vector<float> PaletteRow::positions(float width, bool box) {
    return ArcGeometry(width).spread(box ? 12 : 11, inset, width - inset);
}

std::vector<float> PaletteRow::slots(float width, bool box) {
    auto all = positions(width, box);
    if (box) {
        all.erase(all.begin());
    }
    return all;
}

std::vector<PaletteItem> PaletteRow::items(const std::vector<ColourPalette>& active, float turn, float width,
                                           bool box) {
    const auto count = int64_t(active.size());
    if (count == 0 || !std::isfinite(turn)) {
        return {};
    }
    const auto places = slots(width, box);
    const float spacing = places[1] - places[0];
    const auto first = int64_t(std::floor(turn));
    const auto settled = int64_t(std::floor(turn + 0.5f));
    std::vector<PaletteItem> found;
    for (int64_t position = first - 1; position <= first + 1; ++position) {
        const ColourPalette& palette = active[size_t(((position % count) + count) % count)];
        for (size_t slot = 0; slot < palette.slots.size(); ++slot) {
            const float x =
                places[0] + ((float(position) - turn) * float(slotsPerPalette) + float(slot)) * spacing;
            const float overshoot = std::max(places[0] - x, x - places[9]);
            const float fade = overshoot <= 0 ? 1
                               : spacing > 0  ? std::clamp(1 - overshoot / (fadeReach * spacing), 0.0f, 1.0f)
                                              : 0;
            if (fade > 0) {
                found.push_back({.key = std::to_string(position) + "." + std::to_string(slot),
                                 .x = x,
                                 .fade = fade,
                                 .colour = palette.slots[slot],
                                 .current = position == settled,
                                 .slot = int64_t(slot)});
            }
        }
    }
    return found;
}

std::optional<uint32_t> PaletteRow::rainbowColour(std::optional<uint32_t> current,
                                                  const std::optional<ColourPalette>& settled) {
    if (!current) {
        return std::nullopt;
    }
    const auto colours = settled ? settled->colours() : std::vector<uint32_t>{};
    return std::ranges::find(colours, *current) != colours.end() ? std::nullopt : current;
}

} // namespace orvi
