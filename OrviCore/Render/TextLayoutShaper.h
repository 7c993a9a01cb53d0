#pragma once

#include "OrviCore/Render/TextFaces.h"
#include "OrviCore/Render/TextLayout.h"

#include <pango/pango.h>

#include <cstddef>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace orvi::TextLayout {

// Shapes the pieces of one paragraph with Pango, each distinct piece once, on this thread's
// shaping context. Lives for one layout.
class ParagraphShaper {
  public:
    ParagraphShaper(PangoContext* context, std::u16string_view paragraph, const TextFaces::Font& font);

    // The pieces the range cuts into: maximal runs of spaces or of non-spaces.
    std::vector<Piece> pieces(size_t start, size_t end);
    // Their summed widths.
    double width(size_t start, size_t end);

  private:
    const Piece& piece(size_t start, size_t end);
    Piece shape(size_t start, size_t end) const;
    template <class Visit> void forEachPiece(size_t start, size_t end, Visit visit);

    PangoContext* context_;
    std::u16string_view text_;
    const TextFaces::Font& font_;
    std::map<std::pair<size_t, size_t>, Piece> shaped_;
};

struct FontMetrics {
    double ascent = 0;
    double descent = 0;
};

// The ascent and descent of the font's first face, in points.
FontMetrics metricsOf(PangoContext* context, const TextFaces::Font& font);

} // namespace orvi::TextLayout
