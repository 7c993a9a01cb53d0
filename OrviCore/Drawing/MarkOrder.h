#pragma once

#include "OrviCore/Drawing/Mark.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvi {

// The order in which mark ids were first seen on this device, to put marks assembled elsewhere into
// a stable paint order.
struct MarkOrder {
    // Each id's ordinal, 1...n in first-seen order.
    std::map<std::string, int64_t> ordinals;

    // Numbers the ids not seen before; a seen id keeps its ordinal.
    void observe(const std::vector<Mark>& marks);
    // The marks by ordinal, stably: unseen marks first in input order, then the seen ones in the
    // order they were first seen. Duplicate ids are not merged.
    std::vector<Mark> sorted(std::vector<Mark> marks) const;

    friend bool operator==(const MarkOrder&, const MarkOrder&) = default;
};

} // namespace orvi
