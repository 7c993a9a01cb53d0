#pragma once

#include "OrviCore/Colour/ColourPalette.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Rules of the colour book's saved colours: recent colours, own palettes, their order and which
// are shown, and the text forms the colour book stores them in.
namespace orvi::SavedColours {

inline constexpr int64_t maxRecent = 10;

// An own palette as stored: its id and slots, without the flags.
struct OwnPalette {
    std::string id;
    std::vector<ColourSlot> slots;

    friend bool operator==(const OwnPalette&, const OwnPalette&) = default;
};

struct Order {
    std::vector<std::string> ids;
    int64_t activeCount;

    friend bool operator==(const Order&, const Order&) = default;
};

// The colour just used, made opaque, first; older copies of it dropped; at most `cap` colours.
std::vector<uint32_t> withRecent(const std::vector<uint32_t>& recent, uint32_t colour, int64_t cap);

// Exactly ten slots: short lists padded with empty slots, long ones packed filled-first and cut.
std::vector<ColourSlot> slotted(const std::vector<ColourSlot>& slots);
std::vector<ColourSlot> withColour(const std::vector<ColourSlot>& slots, uint32_t colour);
std::vector<ColourSlot> withoutColour(const std::vector<ColourSlot>& slots, uint32_t colour);

// The own palette a colour is added to: the shown one if it is own, else the first own one.
std::optional<ColourPalette> addTarget(const std::vector<ColourPalette>& palettes, std::string_view shownID);

// Built-ins and own palettes in the stored order, the first `activeCount` shown.
std::vector<ColourPalette> arrange(const std::vector<std::string>& order, const std::vector<OwnPalette>& own,
                                   std::optional<int64_t> activeCount);

// Moves `id` to index `to` of the shown (`active`) or hidden group; none when `id` is not in the
// order or it is the last shown palette and would be hidden.
std::optional<Order> placed(const std::vector<std::string>& ids, int64_t activeCount, std::string_view id,
                            int64_t to, bool active);

std::string encode(const std::vector<uint32_t>& colours);
std::vector<uint32_t> decode(std::optional<std::string_view> text);
std::string encodeOwn(const std::vector<OwnPalette>& palettes);
std::vector<OwnPalette> decodeOwn(std::string_view text);

} // namespace orvi::SavedColours
