#include "OrviCore/Render/TextLayoutShaper.h"

#include <hb-ot.h>
#include <pango/pangocairo.h>
#include <unicode/unistr.h>

#include <string>

namespace orvi::TextLayout {

namespace {

// Advances in 1/256 point, rounded down, from Pango units.
int64_t floorTo256ths(int units) {
    constexpr int perStep = PANGO_SCALE / 256;
    return units >= 0 ? units / perStep : -((-units + perStep - 1) / perStep);
}

bool drawsColour(PangoFont* font) {
    hb_face_t* face = hb_font_get_face(pango_font_get_hb_font(font));
    return hb_ot_color_has_png(face) || hb_ot_color_has_layers(face) || hb_ot_color_has_svg(face);
}

// The cairo face and matrix Pango shaped with; the face is shared, so it outlives the font map.
std::optional<GlyphRun> emptyRun(PangoFont* font) {
    if (font == nullptr || !PANGO_IS_CAIRO_FONT(font)) {
        return std::nullopt;
    }
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (scaled == nullptr || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    GlyphRun run;
    run.face = std::shared_ptr<cairo_font_face_t>(
        cairo_font_face_reference(cairo_scaled_font_get_font_face(scaled)), [](cairo_font_face_t* face) {
            std::lock_guard engine(TextFaces::engineLock());
            cairo_font_face_destroy(face);
        });
    cairo_scaled_font_get_font_matrix(scaled, &run.fontMatrix);
    run.colour = drawsColour(font);
    return run;
}

} // namespace

ParagraphShaper::ParagraphShaper(PangoContext* context, std::u16string_view paragraph,
                                 const TextFaces::Font& font)
    : context_(context), text_(paragraph), font_(font) {}

template <class Visit> void ParagraphShaper::forEachPiece(size_t start, size_t end, Visit visit) {
    for (size_t from = start; from < end;) {
        const bool spaces = text_[from] == u' ';
        size_t to = from + 1;
        while (to < end && (text_[to] == u' ') == spaces) {
            ++to;
        }
        visit(piece(from, to));
        from = to;
    }
}

std::vector<Piece> ParagraphShaper::pieces(size_t start, size_t end) {
    std::vector<Piece> result;
    forEachPiece(start, end, [&](const Piece& piece) { result.push_back(piece); });
    return result;
}

double ParagraphShaper::width(size_t start, size_t end) {
    double sum = 0;
    forEachPiece(start, end, [&](const Piece& piece) { sum += piece.width; });
    return sum;
}

const Piece& ParagraphShaper::piece(size_t start, size_t end) {
    auto key = std::pair(start, end);
    auto found = shaped_.find(key);
    if (found == shaped_.end()) {
        found = shaped_.emplace(key, shape(start, end)).first;
    }
    return found->second;
}

Piece ParagraphShaper::shape(size_t start, size_t end) const {
    Piece piece{start, end, {}, 0};
    std::string utf8;
    icu::UnicodeString(false, text_.data() + start, static_cast<int32_t>(end - start)).toUTF8String(utf8);

    PangoLayout* layout = pango_layout_new(context_);
    // Other separators than the line feed stay inside the line.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_font_description(layout, font_.description());
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));

    int64_t advance = 0; // 1/256 point
    int x = 0;           // Pango units, unrounded advances
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    for (GSList* node = line != nullptr ? line->runs : nullptr; node != nullptr; node = node->next) {
        const auto* item = static_cast<PangoGlyphItem*>(node->data);
        std::optional<GlyphRun> run = emptyRun(item->item->analysis.font);
        for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& glyph = item->glyphs->glyphs[i];
            advance += floorTo256ths(glyph.geometry.width);
            // Missing glyphs (no face has them) and empty ones take their room but draw nothing.
            if (run && glyph.glyph != PANGO_GLYPH_EMPTY && (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0) {
                run->glyphs.push_back({glyph.glyph,
                                       static_cast<double>(x + glyph.geometry.x_offset) / PANGO_SCALE,
                                       static_cast<double>(glyph.geometry.y_offset) / PANGO_SCALE});
            }
            x += glyph.geometry.width;
        }
        if (run && !run->glyphs.empty()) {
            piece.runs.push_back(std::move(*run));
        }
    }
    g_object_unref(layout);
    piece.width = static_cast<double>(advance) / 256;
    return piece;
}

FontMetrics metricsOf(PangoContext* context, const TextFaces::Font& font) {
    PangoFont* loaded = pango_context_load_font(context, font.description());
    if (loaded == nullptr) {
        return {};
    }
    PangoFontMetrics* metrics = pango_font_get_metrics(loaded, nullptr);
    FontMetrics result{static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE,
                       static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE};
    pango_font_metrics_unref(metrics);
    g_object_unref(loaded);
    return result;
}

} // namespace orvi::TextLayout
