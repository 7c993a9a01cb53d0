#pragma once

#include "OrviCore/Drawing/Mark.h"

#include <cstdint>
#include <optional>
#include <vector>

// Cuts the marks of one send into consecutive groups that each, encoded alone as a revision delta,
// stay within a byte limit and a picture limit.
namespace orvi::RevisionBatcher {

// The groups in order, none empty. Marks that the codec leaves out of every delta (eraser strokes)
// belong to no group; concatenated, the groups give every other mark in its order. None for limits
// below 1 byte or 0 pictures, or when a mark cannot fit a delta of its own; an empty list (also one
// of eraser strokes only) gives no groups.
std::optional<std::vector<std::vector<Mark>>> split(CanvasAspectRatio aspectRatio,
                                                    const std::vector<Mark>& marks, int64_t maxDeltaBytes,
                                                    int64_t maxImages);

} // namespace orvi::RevisionBatcher
