#pragma once

#include "OrviCore/Colour/ColourPalette.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// One swatch position of a turning palette row: which palette and slot it shows, where it stands,
// how faded it is as it passes an end, and whether it belongs to the palette the row settles on.
struct PaletteItem {
    std::string key; // "<palette position>.<slot>"
    float x;
    float fade;
    ColourSlot colour;
    bool current;
    int64_t slot;
    friend bool operator==(const PaletteItem&, const PaletteItem&) = default;
};

// A colour row of the fan: three neighbouring active palettes on one arc that slide as the row
// turns, eleven positions between 28-pt insets (the box row has one more, for no box, on the left)
// with the more-colours button in the last.
struct PaletteRow {
    static constexpr int64_t slotsPerPalette = 10;
    static constexpr float inset = 28;

    // Where the row's items stand: every position, and the eleven colour positions among them.
    static std::vector<float> positions(float width, bool box);
    static std::vector<float> slots(float width, bool box);

    // The swatches at turn `turn`; none without palettes. On a fan too narrow to space its slots
    // every swatch but those in place is dropped.
    static std::vector<PaletteItem> items(const std::vector<ColourPalette>& active, float turn, float width,
                                          bool box);

    // The colour the more-colours button shows: the row's current colour unless the settled palette
    // holds it.
    static std::optional<uint32_t> rainbowColour(std::optional<uint32_t> current,
                                                 const std::optional<ColourPalette>& settled);
};

} // namespace orvi
