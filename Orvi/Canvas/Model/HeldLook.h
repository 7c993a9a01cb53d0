#pragma once

#include "OrviCore/Drawing/Sticker.h"

#include <optional>
#include <string>

namespace orvi {

// What the object in hand looks like, without where it lies: it changes when the held object or
// its picture, text, frame or shape changes, never when it is only moved, turned or stretched.
struct HeldLook {
    std::string id;
    std::string imageID;
    std::optional<WrittenText> text;
    std::optional<ImageFrame> frame;
    std::optional<PlacedShape> shape;

    static HeldLook of(const Sticker& sticker) {
        return {sticker.stickerID, sticker.imageID, sticker.text, sticker.frame, sticker.shape};
    }

    friend bool operator==(const HeldLook&, const HeldLook&) = default;
};

} // namespace orvi
