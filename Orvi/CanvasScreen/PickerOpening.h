#pragma once

#include "Orvi/Tools/ColourBook.h"

#include <QUuid>

#include <cstdint>

namespace orvi {

// One opening of the colour sheet: a fresh identity, the colour it edits and that colour then.
struct PickerOpening {
    QUuid id;
    ColourTarget target;
    uint32_t start;

    friend bool operator==(const PickerOpening&, const PickerOpening&) = default;
};

} // namespace orvi
