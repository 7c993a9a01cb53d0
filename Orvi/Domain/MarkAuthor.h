#pragma once

#include "OrviCore/Drawing/Mark.h"

#include <string>

namespace orvi {

// Who drew a mark: every kind carries its author's user and device.
struct MarkAuthor {
    const std::string& userID;
    const std::string& deviceID;

    static MarkAuthor of(const Mark& mark) {
        switch (mark.kind()) {
        case EditKind::stroke:
            return {mark.ink()->authorUserID, mark.ink()->authorDeviceID};
        case EditKind::sticker:
            return {mark.image()->authorUserID, mark.image()->authorDeviceID};
        case EditKind::fill:
            return {mark.fill()->authorUserID, mark.fill()->authorDeviceID};
        case EditKind::style:
            break;
        }
        return {mark.restyle()->authorUserID, mark.restyle()->authorDeviceID};
    }
};

} // namespace orvi
