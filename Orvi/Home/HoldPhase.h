#pragma once

#include <QSizeF>

#include <variant>

namespace orvi {

// The phases of holding a tile: it is lifted once the press has lasted, then moved any number of
// times, and at the end dropped (having moved) or just held. Translations are from where the hold
// began, in points.
struct HoldPhase {
    struct Moved {
        QSizeF translation;
        double x = 0; // the finger's horizontal position in the window
    };
    struct Dropped {
        QSizeF translation;
    };
    struct Lifted {};
    struct Held {};

    std::variant<Moved, Dropped, Lifted, Held> value;
};

} // namespace orvi
