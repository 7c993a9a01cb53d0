#pragma once

#include "OrviCore/Tools/FanLayout.h"

#include <variant>

namespace orvi {

// What one drag over the tool fan does, decided where it lands: set a slider, turn the wheel, the
// palettes or the fonts (once the finger moved more than 10 pt sideways), or nothing until it ends.
struct FanDrag {
    struct Slider {
        FanRow row;
        friend bool operator==(const Slider&, const Slider&) = default;
    };
    // The turn of a row when the drag began, and whether it follows the finger yet.
    struct Wheel {
        float from;
        bool turning = false;
        friend bool operator==(const Wheel&, const Wheel&) = default;
    };
    struct Palette {
        float from;
        bool turning = false;
        friend bool operator==(const Palette&, const Palette&) = default;
    };
    struct Fonts {
        float from;
        bool turning = false;
        friend bool operator==(const Fonts&, const Fonts&) = default;
    };
    struct Ignored {
        friend bool operator==(const Ignored&, const Ignored&) = default;
    };
    using Case = std::variant<Slider, Wheel, Palette, Fonts, Ignored>;

    Case value;

    template <class C> const C* as() const { return std::get_if<C>(&value); }

    friend bool operator==(const FanDrag&, const FanDrag&) = default;
};

} // namespace orvi
