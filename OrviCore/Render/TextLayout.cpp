#include "OrviCore/Render/TextLayout.h"

#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Render/TextLayoutCache.h"
#include "OrviCore/Render/TextLayoutShaper.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi::TextLayout {

namespace {

constexpr std::u16string_view noLineStartUnits = u"!?,.:;/)]}！？，。、";

// Boundaries of composed character sequences: a surrogate pair, or a letter with its combining
// marks, is never cut.
class ComposedCharacters {
  public:
    explicit ComposedCharacters(std::u16string_view text) : text_(text) {}

    // The first boundary after `offset`, or the end.
    size_t after(size_t offset) {
        if (!breaks_) {
            UErrorCode status = U_ZERO_ERROR;
            breaks_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status) || !breaks_) {
                breaks_.reset();
                return std::min(offset + 1, text_.size());
            }
            breaks_->setText(string_);
        }
        const int32_t next = breaks_->following(static_cast<int32_t>(offset));
        return next == icu::BreakIterator::DONE ? text_.size() : static_cast<size_t>(next);
    }

  private:
    std::u16string_view text_;
    icu::UnicodeString string_{false, text_.data(), static_cast<int32_t>(text_.size())};
    std::unique_ptr<icu::BreakIterator> breaks_;
};

// Where the segment starting at `from` ends: just after its next run of spaces, unless the
// character there may not begin a line.
size_t segmentEnd(std::u16string_view text, size_t from) {
    size_t at = from;
    while (true) {
        while (at < text.size() && text[at] != u' ') {
            ++at;
        }
        while (at < text.size() && text[at] == u' ') {
            ++at;
        }
        if (at >= text.size() || !isNoLineStart(text[at])) {
            return at;
        }
    }
}

Cache& sharedCache() {
    static Cache cache;
    return cache;
}

// Draws the lines with the origin at the top left of the layout width.
void drawGlyphs(DrawingContext& context, const Block& block, const RGBA& colour) {
    std::lock_guard engine(TextFaces::engineLock());
    cairo_t* cr = context.cairo();
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    struct Placed {
        const GlyphRun* run;
        std::vector<cairo_glyph_t> glyphs;
    };
    std::vector<Placed> colourRuns;
    cairo_new_path(cr);
    for (const Line& line : block.lines) {
        double x = line.left;
        for (const Piece& piece : line.pieces) {
            for (const GlyphRun& run : piece.runs) {
                Placed placed{&run, run.glyphs};
                for (cairo_glyph_t& glyph : placed.glyphs) {
                    glyph.x += x;
                    glyph.y += line.baseline;
                }
                if (run.colour) {
                    colourRuns.push_back(std::move(placed));
                } else {
                    cairo_set_font_face(cr, run.face.get());
                    cairo_set_font_matrix(cr, &run.fontMatrix);
                    cairo_glyph_path(cr, placed.glyphs.data(), static_cast<int>(placed.glyphs.size()));
                }
            }
            x += piece.width;
        }
    }
    // All outlines filled at once, so overlapping letters of a script face do not darken where
    // they join.
    context.fillPath(FillRule::winding);
    if (colourRuns.empty()) {
        return;
    }
    // Colour glyphs are pictures; a layer composites them with the context's alpha and blend.
    context.beginLayer(Rect{(block.layoutWidth - block.width) / 2, -paddingY, block.width, block.height});
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
    for (const Placed& placed : colourRuns) {
        cairo_set_font_face(cr, placed.run->face.get());
        cairo_set_font_matrix(cr, &placed.run->fontMatrix);
        cairo_show_glyphs(cr, placed.glyphs.data(), static_cast<int>(placed.glyphs.size()));
    }
    context.endLayer();
}

} // namespace

bool isNoLineStart(char16_t unit) {
    return noLineStartUnits.find(unit) != std::u16string_view::npos;
}

std::vector<LineRange> breakLines(std::u16string_view paragraph, double layoutWidth,
                                  const std::function<double(size_t start, size_t end)>& rangeWidth) {
    const size_t length = paragraph.size();
    if (length == 0) {
        return {{0, 0, false}};
    }
    const auto candidateWidth = [&](size_t start, size_t end) {
        while (end > start && paragraph[end - 1] == u' ') {
            --end;
        }
        return rangeWidth(start, end);
    };
    ComposedCharacters characters(paragraph);
    std::vector<LineRange> lines;
    size_t lineStart = 0;
    size_t fits = 0; // the end of what already fits on the open line
    for (size_t segmentStart = 0; segmentStart < length;) {
        const size_t end = segmentEnd(paragraph, segmentStart);
        while (true) {
            if (candidateWidth(lineStart, end) <= layoutWidth) {
                fits = end;
                break;
            }
            if (fits > lineStart) {
                lines.push_back({lineStart, fits, true});
                lineStart = fits;
                continue;
            }
            // The segment alone is too wide: cut it, keeping at least one composed character.
            size_t cut = characters.after(lineStart);
            while (cut < end) {
                const size_t next = characters.after(cut);
                if (next > end || candidateWidth(lineStart, next) > layoutWidth) {
                    break;
                }
                cut = next;
            }
            if (paragraph.substr(cut, end - cut).find_first_not_of(u' ') == std::u16string_view::npos) {
                // Only the first composed character was kept and nothing but spaces follows it: the
                // line keeps them, as any wrapped line does, rather than leaving a line of spaces or
                // an empty one below.
                fits = end;
                break;
            }
            lines.push_back({lineStart, cut, true});
            lineStart = fits = cut;
        }
        segmentStart = end;
    }
    lines.push_back({lineStart, length, false});
    return lines;
}

Block layout(const std::string& text, const TextFaces::Font& font) {
    const icu::UnicodeString whole = icu::UnicodeString::fromUTF8(text);
    const std::u16string_view all(whole.getBuffer(), static_cast<size_t>(whole.length()));
    std::vector<std::u16string_view> paragraphs;
    for (size_t from = 0;;) {
        const size_t feed = all.find(u'\n', from);
        paragraphs.push_back(
            all.substr(from, feed == std::u16string_view::npos ? std::u16string_view::npos : feed - from));
        if (feed == std::u16string_view::npos) {
            break;
        }
        from = feed + 1;
    }

    std::lock_guard engine(TextFaces::engineLock());
    // Held for the whole layout: a registration on this thread must not drop it midway.
    PangoContext* context = PANGO_CONTEXT(g_object_ref(TextFaces::shapingContext()));
    std::vector<ParagraphShaper> shapers;
    shapers.reserve(paragraphs.size());
    double widest = 1;
    for (std::u16string_view paragraph : paragraphs) {
        shapers.emplace_back(context, paragraph, font);
        widest = std::max(widest, std::ceil(shapers.back().width(0, paragraph.size())));
    }
    const double layoutWidth = std::min(widest, static_cast<double>(maxLineWidth));

    const FontMetrics metrics = metricsOf(context, font);
    // Halves away from zero.
    const double ascent = std::round(metrics.ascent);
    const double descent = std::round(metrics.descent);

    Block block;
    block.layoutWidth = layoutWidth;
    double y = 0;
    double widestLine = 0;
    size_t offset = 0;
    for (size_t index = 0; index < paragraphs.size(); ++index) {
        ParagraphShaper& shaper = shapers[index];
        const bool feedFollows = index + 1 < paragraphs.size();
        for (const LineRange& range : breakLines(paragraphs[index], layoutWidth,
                                                 [&](size_t a, size_t b) { return shaper.width(a, b); })) {
            Line line;
            line.pieces = shaper.pieces(range.start, range.end);
            for (const Piece& piece : line.pieces) {
                line.width += piece.width;
            }
            double centring = line.width;
            if (range.wrapped) {
                size_t end = range.end;
                while (end > range.start && paragraphs[index][end - 1] == u' ') {
                    --end;
                }
                centring = shaper.width(range.start, end);
            }
            line.left = std::floor((layoutWidth - std::ceil(centring)) / 2);
            line.top = y;
            line.baseline = y + ascent;
            line.bottom = line.baseline + descent;
            y += ascent + descent;
            line.start = offset + range.start;
            line.end = offset + range.end + (!range.wrapped && feedFollows ? 1 : 0);
            widestLine = std::max(widestLine, line.width);
            block.lines.push_back(std::move(line));
        }
        offset += paragraphs[index].size() + 1;
    }
    g_object_unref(context);
    block.height = y + 2 * paddingY;
    block.width = std::max(widestLine, caretWidth) + 2 * paddingX;
    return block;
}

std::shared_ptr<const Block> measure(const std::string& text, RevisionWire::TextFont font) {
    Cache& cache = sharedCache();
    const Key key{text, font};
    const uint64_t generation = TextFaces::generation();
    if (auto found = cache.find(key, generation)) {
        return found;
    }
    auto block = std::make_shared<const Block>(layout(text, TextFaces::font(font)));
    cache.insert(key, block, generation);
    return block;
}

float aspectRatio(const WrittenText& text) {
    return measure(text.text, text.font)->aspectRatio();
}

void paint(DrawingContext& context, const Sticker& sticker, double width, double height, bool caret) {
    if (!sticker.text) {
        return;
    }
    const WrittenText& text = *sticker.text;
    const std::shared_ptr<const Block> block = measure(text.text, text.font);
    const double scale = width * sticker.width / block->width;
    if (!std::isfinite(scale) || scale <= 0) {
        return;
    }
    context.save();
    context.translate(sticker.center.x * width, sticker.center.y * height);
    context.rotate(sticker.rotationDegrees * std::numbers::pi / 180);
    context.scale(scale, scale);
    context.translate(-block->width / 2, -block->height / 2);
    if (text.backgroundARGB) {
        context.setFillColour(RGBA::fromARGB(*text.backgroundARGB));
        context.addRoundedRect({0, 0, block->width, block->height}, cornerRadius);
        context.fillPath(FillRule::winding);
    }
    context.translate((block->width - block->layoutWidth) / 2, paddingY);
    const RGBA colour = RGBA::fromARGB(text.textARGB);
    context.setFillColour(colour);
    drawGlyphs(context, *block, colour);
    if (caret && !block->lines.empty()) {
        const Line& last = block->lines.back();
        const double x = text.text.empty() ? block->layoutWidth / 2 : last.left + last.width;
        context.fillRect({x, last.top, caretWidth, last.bottom - last.top});
    }
    context.restore();
}

} // namespace orvi::TextLayout
