#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// A palette position: empty, or a colour.
using ColourSlot = std::optional<uint32_t>;

// One named row of colour slots, built-in or the user's own.
struct ColourPalette {
    std::string id;
    std::vector<ColourSlot> slots;
    bool builtIn = false;
    bool active = false; // shown in the picker and the tool fan

    // The filled slots' colours, in slot order.
    std::vector<uint32_t> colours() const;
    // No slot empty; an empty slot list counts as full.
    bool full() const;

    friend bool operator==(const ColourPalette&, const ColourPalette&) = default;
};

// The six palettes every install starts with.
namespace BuiltInPalettes {

inline constexpr const char* orvi = "orvi";
inline constexpr const char* pastel = "pastel";
inline constexpr const char* earth = "earth";
inline constexpr const char* neon = "neon";
inline constexpr const char* skin = "skin";
inline constexpr const char* greys = "greys";

const std::vector<ColourPalette>& all();

} // namespace BuiltInPalettes

} // namespace orvi

template <> struct std::hash<orvi::ColourPalette> {
    size_t operator()(const orvi::ColourPalette& palette) const noexcept;
};
