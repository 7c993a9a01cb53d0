#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvi {

// The words of a text sticker.
struct WrittenText {
    std::string text;
    RevisionWire::TextFont font = RevisionWire::TextFont::classic;
    uint32_t textARGB = 0;
    std::optional<uint32_t> backgroundARGB; // the plate behind the letters; none for no plate

    // Never fails; no choice of face is stored as the classic face.
    WrittenText(std::string text, RevisionWire::TextFont font, uint32_t textARGB,
                std::optional<uint32_t> backgroundARGB)
        : text(std::move(text)),
          font(font == RevisionWire::TextFont::unspecified ? RevisionWire::TextFont::classic : font),
          textARGB(textARGB), backgroundARGB(backgroundARGB) {}

    friend bool operator==(const WrittenText&, const WrittenText&) = default;
};

} // namespace orvi
