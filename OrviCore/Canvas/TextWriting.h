#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"
#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Drawing/WrittenText.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orvi {

// The editing state of a text sticker while it is typed. The box colour is kept opaque and its
// opacity apart, so the two can be changed independently.
struct TextWriting {
    // The canvas-width fraction one pixel of laid-out text takes.
    static constexpr float widthPerPixel = 0.00078125f;

    std::string stickerID;
    std::string text;
    RevisionWire::TextFont font = RevisionWire::TextFont::classic;
    uint32_t textARGB = 0xFF1B1B1F;
    std::optional<uint32_t> backgroundARGB; // opaque while editing; none for no box
    float boxOpacity = 1;

    // Editing a stored sticker again; a sticker without text starts empty in the classic face.
    static TextWriting reopening(const Sticker& sticker);

    // The text to store: the box opacity goes into the background's alpha.
    WrittenText written() const;

    friend bool operator==(const TextWriting&, const TextWriting&) = default;
};

} // namespace orvi
