#include "OrviCore/Colour/ColourPalette.h"

#include "OrviCore/Colour/CanvasPalette.h"

#include <algorithm>
#include <array>

namespace orvi {

std::vector<uint32_t> ColourPalette::colours() const {
    std::vector<uint32_t> filled;
    for (const auto& slot : slots) {
        if (slot) {
            filled.push_back(*slot);
        }
    }
    return filled;
}

bool ColourPalette::full() const {
    return std::ranges::all_of(slots, [](const ColourSlot& slot) { return slot.has_value(); });
}

namespace BuiltInPalettes {

namespace {

ColourPalette builtInPalette(const char* id, const std::array<uint32_t, 10>& colours) {
    return {id, std::vector<ColourSlot>(colours.begin(), colours.end()), true, true};
}

} // namespace

const std::vector<ColourPalette>& all() {
    static const std::vector<ColourPalette> palettes{
        builtInPalette(orvi, CanvasPalette::colors),
        builtInPalette(pastel, {0xFFFFC3BE, 0xFFF9CAA2, 0xFFE2D59C, 0xFFC1DFAD, 0xFFA3E5CC, 0xFF98E3EC,
                                0xFFACDBFE, 0xFFC9D1FE, 0xFFE6C6F8, 0xFFFBC1DC}),
        builtInPalette(earth, {0xFF352119, 0xFF663C23, 0xFFA6552D, 0xFFCB8242, 0xFFD5B36A, 0xFFEADDC1,
                               0xFF647025, 0xFF244D2E, 0xFF89A88E, 0xFF3E5C71}),
        builtInPalette(neon, {0xFFFF7E77, 0xFFF58D0A, 0xFFF6D30C, 0xFF75C41E, 0xFF01C89B, 0xFF04C1D0,
                              0xFF3FB5FF, 0xFF96A2FE, 0xFFD482FF, 0xFFFF70BE}),
        builtInPalette(skin, {0xFFF6EDE4, 0xFFF3E7DB, 0xFFF7EAD0, 0xFFEADABA, 0xFFD7BD96, 0xFFA07E56,
                              0xFF825C43, 0xFF604134, 0xFF3A312A, 0xFF292420}),
        builtInPalette(greys, {0xFF0C1015, 0xFF20242A, 0xFF363A40, 0xFF4D5258, 0xFF666B72, 0xFF80858C,
                               0xFF9BA0A7, 0xFFB6BCC3, 0xFFD3D8E0, 0xFFF0F6FD}),
    };
    return palettes;
}

} // namespace BuiltInPalettes

} // namespace orvi

size_t std::hash<orvi::ColourPalette>::operator()(const orvi::ColourPalette& palette) const noexcept {
    size_t seed = std::hash<std::string>{}(palette.id);
    const auto feed = [&seed](size_t value) {
        seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
    };
    feed(palette.slots.size());
    for (const auto& slot : palette.slots) {
        feed(slot ? 1 : 0);
        if (slot) {
            feed(*slot);
        }
    }
    feed(palette.builtIn);
    feed(palette.active);
    return seed;
}
