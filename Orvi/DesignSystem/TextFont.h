#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"

#include <QString>

#include <array>
#include <optional>

namespace orvi {

// The faces people choose for the text they write onto drawings, numbered as on the wire (1 to 15;
// 0 there means no choice).
enum class TextFont {
    classic = 1,
    strong,
    modern,
    serif,
    typewriter,
    script,
    handwritten,
    neat,
    rounded,
    retro,
    tall,
    pixel,
    sketch,
    block,
    groovy,
};

inline constexpr std::array allTextFonts{
    TextFont::classic, TextFont::strong,      TextFont::modern, TextFont::serif,   TextFont::typewriter,
    TextFont::script,  TextFont::handwritten, TextFont::neat,   TextFont::rounded, TextFont::retro,
    TextFont::tall,    TextFont::pixel,       TextFont::sketch, TextFont::block,   TextFont::groovy,
};

std::optional<TextFont> textFontFromNumber(int64_t number);
// The font file of the face, looked up in the app package by its whole name.
QString fileName(TextFont font);

} // namespace orvi
