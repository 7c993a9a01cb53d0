#include "OrviCore/Colour/SavedColours.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>

namespace orvi::SavedColours {

namespace {

constexpr uint32_t opaque = 0xFF000000u;
constexpr size_t slotCount = 10;

// Every piece between separators, empty ones included.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> found;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t stop = std::min(text.find(separator, start), text.size());
        found.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return found;
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The pieces between separators, trimmed of spaces and tabs, empty ones dropped.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> found;
    for (auto piece : split(text, separator)) {
        if (const auto kept = trimmed(piece); !kept.empty()) {
            found.push_back(kept);
        }
    }
    return found;
}

// An optional sign, then hexadecimal digits only, within 32 bits; "-" reads zero alone.
std::optional<uint32_t> hexNumber(std::string_view piece) {
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    uint32_t value = 0;
    const char* end = piece.data() + piece.size();
    const auto [stop, error] = std::from_chars(piece.data(), end, value, 16);
    if (error != std::errc{} || stop != end || (negative && value != 0)) {
        return std::nullopt;
    }
    return value;
}

std::string hex8(uint32_t colour) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", colour);
    return text;
}

} // namespace

std::vector<uint32_t> withRecent(const std::vector<uint32_t>& recent, uint32_t colour, int64_t cap) {
    const uint32_t used = colour | opaque;
    std::vector<uint32_t> result{used};
    for (uint32_t older : recent) {
        if ((older | opaque) != used) {
            result.push_back(older | opaque);
        }
    }
    result.resize(std::min(result.size(), static_cast<size_t>(std::max<int64_t>(cap, 0))));
    return result;
}

std::vector<ColourSlot> slotted(const std::vector<ColourSlot>& slots) {
    std::vector<ColourSlot> result = slots;
    if (result.size() > slotCount) {
        std::ranges::stable_partition(result, [](const ColourSlot& slot) { return slot.has_value(); });
    }
    result.resize(slotCount);
    return result;
}

std::vector<ColourSlot> withColour(const std::vector<ColourSlot>& slots, uint32_t colour) {
    auto result = slotted(slots);
    const uint32_t added = colour | opaque;
    if (std::ranges::find(result, ColourSlot{added}) != result.end()) {
        return result;
    }
    const auto hole = std::ranges::find(result, ColourSlot{});
    if (hole != result.end()) {
        *hole = added;
    }
    return result;
}

std::vector<ColourSlot> withoutColour(const std::vector<ColourSlot>& slots, uint32_t colour) {
    auto result = slotted(slots);
    std::ranges::replace(result, ColourSlot{colour | opaque}, ColourSlot{});
    return result;
}

std::optional<ColourPalette> addTarget(const std::vector<ColourPalette>& palettes, std::string_view shownID) {
    const auto shown = std::ranges::find_if(
        palettes, [&](const auto& palette) { return !palette.builtIn && palette.id == shownID; });
    if (shown != palettes.end()) {
        return *shown;
    }
    const auto own = std::ranges::find_if(palettes, [](const auto& palette) { return !palette.builtIn; });
    if (own != palettes.end()) {
        return *own;
    }
    return std::nullopt;
}

std::vector<ColourPalette> arrange(const std::vector<std::string>& order, const std::vector<OwnPalette>& own,
                                   std::optional<int64_t> activeCount) {
    std::vector<ColourPalette> candidates = BuiltInPalettes::all();
    for (const auto& entry : own) {
        candidates.push_back({entry.id, slotted(entry.slots), false, true});
    }
    std::vector<ColourPalette> result;
    std::set<std::string_view> seen;
    for (const auto& id : order) {
        if (!seen.insert(id).second) {
            continue;
        }
        const auto named = std::ranges::find(candidates, id, &ColourPalette::id);
        if (named != candidates.end()) {
            result.push_back(*named);
        }
    }
    std::set<std::string> placedIDs;
    for (const auto& palette : result) {
        placedIDs.insert(palette.id);
    }
    for (const auto& candidate : candidates) {
        if (!placedIDs.contains(candidate.id)) {
            result.push_back(candidate);
        }
    }
    const auto count = static_cast<int64_t>(result.size());
    const int64_t shown = std::min(std::max<int64_t>(activeCount.value_or(count), 1), count);
    for (int64_t k = 0; k < count; ++k) {
        result[static_cast<size_t>(k)].active = k < shown;
    }
    return result;
}

std::optional<Order> placed(const std::vector<std::string>& ids, int64_t activeCount, std::string_view id,
                            int64_t to, bool active) {
    const auto found = std::ranges::find(ids, id);
    if (found == ids.end()) {
        return std::nullopt;
    }
    const auto index = found - ids.begin();
    std::vector<std::string> rest = ids;
    rest.erase(rest.begin() + index);
    // The shown palettes other than the moved one.
    int64_t others = std::min(static_cast<int64_t>(ids.size()), std::max<int64_t>(activeCount, 0));
    if (index < activeCount) {
        others -= 1;
    }
    int64_t position;
    int64_t count;
    if (active) {
        position = std::min(others, std::max<int64_t>(to, 0));
        count = others + 1;
    } else {
        if (others <= 0) {
            return std::nullopt;
        }
        position = std::min(static_cast<int64_t>(rest.size()), std::max(others, to));
        count = others;
    }
    rest.insert(rest.begin() + position, std::string(id));
    return Order{std::move(rest), count};
}

std::string encode(const std::vector<uint32_t>& colours) {
    std::string text;
    for (uint32_t colour : colours) {
        if (!text.empty()) {
            text += ',';
        }
        text += hex8(colour);
    }
    return text;
}

std::vector<uint32_t> decode(std::optional<std::string_view> text) {
    std::vector<uint32_t> colours;
    for (auto piece : pieces(text.value_or(""), ',')) {
        if (const auto colour = hexNumber(piece)) {
            colours.push_back(*colour);
        }
    }
    return colours;
}

std::string encodeOwn(const std::vector<OwnPalette>& palettes) {
    std::string text;
    for (size_t p = 0; p < palettes.size(); ++p) {
        text += (p == 0 ? "" : ";") + palettes[p].id + "=";
        for (size_t s = 0; s < palettes[p].slots.size(); ++s) {
            const auto& slot = palettes[p].slots[s];
            text += (s == 0 ? "" : ",") + (slot ? hex8(*slot) : "-");
        }
    }
    return text;
}

std::vector<OwnPalette> decodeOwn(std::string_view text) {
    std::vector<OwnPalette> palettes;
    for (auto entry : split(text, ';')) {
        const size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const auto id = trimmed(entry.substr(0, equals));
        if (id.empty()) {
            continue;
        }
        std::vector<ColourSlot> slots;
        for (auto piece : pieces(entry.substr(equals + 1), ',')) {
            slots.push_back(piece == "-" ? ColourSlot{} : hexNumber(piece));
        }
        palettes.push_back({std::string(id), slotted(slots)});
    }
    return palettes;
}

} // namespace orvi::SavedColours
