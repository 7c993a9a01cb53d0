#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

namespace orvi {

// A design-system colour: the same in every appearance, or a standard colour and the one shown while
// Increase Contrast is on. It travels as one 64-bit word and a flag set for `fixed`: the low 32 bits
// are the fixed or standard colour, the high 32 bits the increased-contrast one.
struct ThemeColour {
    uint64_t word = 0;
    bool isFixed = true;

    static constexpr ThemeColour fixed(uint32_t argb) { return {argb, true}; }
    static constexpr ThemeColour adaptive(uint32_t standard, uint32_t increasedContrast) {
        return {uint64_t(increasedContrast) << 32 | standard, false};
    }
    // The ARGB value to show with the given contrast setting.
    constexpr uint32_t resolved(bool increasedContrast) const {
        return isFixed || !increasedContrast ? uint32_t(word) : uint32_t(word >> 32);
    }

    friend bool operator==(ThemeColour, ThemeColour) = default;
};

// A colour from one ARGB value: each byte divided by 255.
QColor colorFromARGB(uint32_t argb);

// The colour as a style sheet writes it: "#rrggbb", or "rgba(r, g, b, alpha)" for an alpha below 255.
QString styleSheetColour(uint32_t argb, int alpha = 255);

// The colour as the display shows it now, following the Increase Contrast setting; views that paint
// with it repaint when the setting changes.
QColor colorFromTheme(ThemeColour colour);

// The app's one dark palette: the design-system controls and the screens' own palettes name their
// roles with these values.
namespace OrviColour {
inline constexpr uint32_t background = 0xFF0D100E;
inline constexpr uint32_t accent = 0xFFA6D96A;
inline constexpr uint32_t onAccent = background;
inline constexpr uint32_t text = 0xFFF2F5F1;
inline constexpr uint32_t muted = 0xFFA8B0A9;
inline constexpr uint32_t dimmed = 0xFF747C75;
inline constexpr uint32_t error = 0xFFE5645A;
inline constexpr uint32_t notice = 0xFFE8B04A;
inline constexpr uint32_t heart = 0xFFF0707F;
inline constexpr uint32_t surface = 0xFF171C18;
inline constexpr uint32_t raisedSurface = 0xFF1D231E;
inline constexpr uint32_t fieldSurface = 0xFF121613;
inline constexpr uint32_t outline = 0xFF2A312B;
inline constexpr uint32_t iconDisc = 0xFF35512F;
// Quiet notes, captions and borders: dimmed, lifted to muted while the system asks for more contrast.
inline constexpr ThemeColour dimmedAdaptive = ThemeColour::adaptive(dimmed, muted);
} // namespace OrviColour

} // namespace orvi
