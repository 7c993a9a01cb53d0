#pragma once

#include "OrviCore/Drawing/RevisionEnums.h"
#include "OrviCore/Drawing/WrittenText.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/TextFaces.h"

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvi {

struct Sticker;

// Text stickers: laid out once at a fixed design size into a block of centred lines with padding,
// kept in a small cache, and painted scaled to the sticker's width. Offsets count UTF-16 code units;
// widths and positions are in points at the design size.
namespace TextLayout {

inline constexpr double textSize = TextFaces::size;
inline constexpr int maxLineWidth = 880; // longer paragraphs wrap
inline constexpr double paddingX = 40;   // left and right of the text
inline constexpr double paddingY = 24;   // above and below the text
inline constexpr double cornerRadius = 36;
inline constexpr double caretWidth = 6;

// Glyphs of one font, placed from the origin of their piece on the baseline.
struct GlyphRun {
    std::shared_ptr<cairo_font_face_t> face;
    cairo_matrix_t fontMatrix;
    bool colour = false; // bitmap or layered colour glyphs: drawn as pictures, not filled outlines
    std::vector<cairo_glyph_t> glyphs;
};

// A maximal run of spaces or of non-spaces within a line, shaped on its own.
struct Piece {
    size_t start = 0; // within the paragraph
    size_t end = 0;
    std::vector<GlyphRun> runs;
    double width = 0; // whole glyph advances, each rounded down to a multiple of 1/256
};

struct Line {
    size_t start = 0; // within the whole text; the end takes in a following line feed
    size_t end = 0;
    double width = 0; // its pieces' widths, trailing spaces included
    double left = 0;  // a whole number, within the layout width
    double top = 0;   // from the top of the text area
    double bottom = 0;
    double baseline = 0;
    std::vector<Piece> pieces;
};

struct Block {
    std::vector<Line> lines;
    double layoutWidth = 1; // the width lines were broken at
    double width = 0;       // the whole plate, padding included
    double height = 0;
    float aspectRatio() const { return static_cast<float>(width / height); }
};

// A line of one paragraph before it is laid out; `wrapped` when the paragraph goes on below it.
struct LineRange {
    size_t start = 0;
    size_t end = 0;
    bool wrapped = false;
    friend bool operator==(const LineRange&, const LineRange&) = default;
};

// True for the characters a wrapped line may not begin with: ! ? , . : ; / ) ] } and their
// full-width forms ！ ？ ， with the ideographic full stop and comma.
bool isNoLineStart(char16_t unit);

// The lines of one paragraph (no line feeds) at `layoutWidth`. `rangeWidth` gives the summed piece
// widths of a range; trailing spaces are left out before it is asked. Too long a word is cut between
// composed character sequences.
std::vector<LineRange> breakLines(std::u16string_view paragraph, double layoutWidth,
                                  const std::function<double(size_t start, size_t end)>& rangeWidth);

// A new block, not cached.
Block layout(const std::string& text, const TextFaces::Font& font);

// The block of (text, font), from the process-wide cache of the 64 most recently inserted.
std::shared_ptr<const Block> measure(const std::string& text, RevisionWire::TextFont font);

float aspectRatio(const WrittenText& text);

// Draws a text sticker on a canvas of `width` × `height` pixels: its plate when the text has a
// background colour, the lines, and with `caret` a caret after the last line. Stickers without text,
// or whose scale would not be finite and above 0, draw nothing.
void paint(DrawingContext& context, const Sticker& sticker, double width, double height, bool caret);

} // namespace TextLayout

} // namespace orvi
