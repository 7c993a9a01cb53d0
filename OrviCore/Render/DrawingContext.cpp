#include "OrviCore/Render/DrawingContext.h"

#include "OrviCore/Render/PixelOver.h"
#include "OrviCore/Support/ClearBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace orvi {

namespace {

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
    case BlendMode::normal:
        return CAIRO_OPERATOR_OVER;
    case BlendMode::destinationOver:
        return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::destinationIn:
        return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::destinationOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::sourceAtop:
        return CAIRO_OPERATOR_ATOP;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_filter_t cairoFilter(Interpolation quality) {
    switch (quality) {
    case Interpolation::none:
        return CAIRO_FILTER_NEAREST;
    case Interpolation::low:
        return CAIRO_FILTER_BILINEAR;
    case Interpolation::medium:
    case Interpolation::high:
        return CAIRO_FILTER_GOOD;
    }
    return CAIRO_FILTER_GOOD;
}

// A pattern over `image` stretched into `rect`.
cairo_pattern_t* stretchedPattern(cairo_surface_t* image, int width, int height, const Rect& rect,
                                  Interpolation quality) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, width / rect.width, height / rect.height);
    cairo_matrix_translate(&matrix, -rect.x, -rect.y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, cairoFilter(quality));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    return pattern;
}

} // namespace

RGBA RGBA::fromARGB(uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
            ((argb >> 24) & 0xFF) / 255.0};
}

int DrawingContext::halvings(const PixelSurface& image, double width, double height) {
    int times = 0;
    // A side of one pixel halves no further.
    for (int w = image.width(), h = image.height(); w > 2 * width && h > 2 * height && (w > 1 || h > 1);
         w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        ++times;
    }
    return times;
}

std::optional<PixelSurface> DrawingContext::halved(const PixelSurface& image, int times) {
    std::optional<PixelSurface> current;
    const PixelSurface* source = &image;
    for (int step = 0; step < times; ++step) {
        std::optional<PixelSurface> half = PixelSurface::make(
            std::max(1, source->width() / 2), std::max(1, source->height() / 2), image.format());
        if (!half) {
            break;
        }
        cairo_t* cr = cairo_create(half->cairo());
        cairo_scale(cr, static_cast<double>(half->width()) / source->width(),
                    static_cast<double>(half->height()) / source->height());
        cairo_set_source_surface(cr, source->cairo(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        current = std::move(half);
        source = &*current;
    }
    return current;
}

DrawingContext::DrawingContext(PixelSurface& surface) : cr_(cairo_create(surface.cairo())) {
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

DrawingContext::~DrawingContext() {
    cairo_destroy(cr_);
}

void DrawingContext::save() {
    cairo_save(cr_);
    states_.push_back(state());
}

void DrawingContext::restore() {
    if (states_.size() > 1) {
        states_.pop_back();
        cairo_restore(cr_);
    }
}

void DrawingContext::setAlpha(double alpha) {
    state().alpha = std::clamp(alpha, 0.0, 1.0);
}
void DrawingContext::setBlendMode(BlendMode mode) {
    state().blend = mode;
}
void DrawingContext::setInterpolation(Interpolation quality) {
    state().interpolation = quality;
}
void DrawingContext::setFillColour(const RGBA& colour) {
    state().fill = colour;
}
void DrawingContext::setStrokeColour(const RGBA& colour) {
    state().stroke = colour;
}

void DrawingContext::beginLayer(std::optional<Rect> bounds) {
    save();
    layers_.push_back(state());
    if (bounds) {
        cairo_rectangle(cr_, bounds->x, bounds->y, bounds->width, bounds->height);
        cairo_clip(cr_);
    }
    // A layer over a mask needs no colour: one byte a pixel is a quarter of the memory to clear
    // and composite.
    const bool mask = cairo_surface_get_content(cairo_get_group_target(cr_)) == CAIRO_CONTENT_ALPHA;
    cairo_push_group_with_content(cr_, mask ? CAIRO_CONTENT_ALPHA : CAIRO_CONTENT_COLOR_ALPHA);
    state().alpha = 1;
    state().blend = BlendMode::normal;
}

void DrawingContext::endLayer() {
    if (layers_.empty()) {
        return;
    }
    const State composite = layers_.back();
    layers_.pop_back();
    cairo_pop_group_to_source(cr_);
    cairo_set_operator(cr_, cairoOperator(composite.blend));
    cairo_paint_with_alpha(cr_, composite.alpha);
    restore();
}

std::optional<DrawingContext::TakenLayer> DrawingContext::takeLayer() {
    if (layers_.empty()) {
        return std::nullopt;
    }
    layers_.pop_back();
    TakenLayer layer(cairo_pop_group(cr_));
    restore();
    return layer;
}

void DrawingContext::layDown(const TakenLayer& layer, std::optional<Rect> bounds) {
    // As beginLayer and endLayer lay their own: the clip of the bounds, the layer as the source.
    save();
    if (bounds) {
        cairo_rectangle(cr_, bounds->x, bounds->y, bounds->width, bounds->height);
        cairo_clip(cr_);
    }
    cairo_set_source(cr_, layer.pattern());
    cairo_set_operator(cr_, cairoOperator(state().blend));
    cairo_paint_with_alpha(cr_, state().alpha);
    restore();
}

void DrawingContext::translate(double x, double y) {
    cairo_translate(cr_, x, y);
}
void DrawingContext::rotate(double radians) {
    cairo_rotate(cr_, radians);
}
void DrawingContext::scale(double x, double y) {
    cairo_scale(cr_, x, y);
}

double DrawingContext::deviceScale() const {
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // The matrix's larger singular value.
    const double squares =
        matrix.xx * matrix.xx + matrix.xy * matrix.xy + matrix.yx * matrix.yx + matrix.yy * matrix.yy;
    const double determinant = matrix.xx * matrix.yy - matrix.xy * matrix.yx;
    return std::sqrt((squares + std::sqrt(std::max(squares * squares - 4 * determinant * determinant, 0.0))) /
                     2);
}

void DrawingContext::moveTo(double x, double y) {
    cairo_move_to(cr_, x, y);
}
void DrawingContext::lineTo(double x, double y) {
    cairo_line_to(cr_, x, y);
}
void DrawingContext::closePath() {
    cairo_close_path(cr_);
}
void DrawingContext::addRect(const Rect& rect) {
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
}

void DrawingContext::addEllipse(const Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    cairo_save(cr_);
    cairo_translate(cr_, rect.x + rect.width / 2, rect.y + rect.height / 2);
    cairo_scale(cr_, rect.width / 2, rect.height / 2);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_);
    cairo_restore(cr_);
}

void DrawingContext::addRoundedRect(const Rect& rect, double radius) {
    const double r = std::clamp(radius, 0.0, std::min(rect.width, rect.height) / 2);
    if (r <= 0) {
        addRect(rect);
        return;
    }
    constexpr double quarter = std::numbers::pi / 2;
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, rect.maxX() - r, rect.y + r, r, -quarter, 0);
    cairo_arc(cr_, rect.maxX() - r, rect.maxY() - r, r, 0, quarter);
    cairo_arc(cr_, rect.x + r, rect.maxY() - r, r, quarter, 2 * quarter);
    cairo_arc(cr_, rect.x + r, rect.y + r, r, 2 * quarter, 3 * quarter);
    cairo_close_path(cr_);
}

void DrawingContext::addPolyline(std::span<const double> xy, bool closed) {
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        if (i == 0) {
            cairo_move_to(cr_, xy[0], xy[1]);
        } else {
            cairo_line_to(cr_, xy[i], xy[i + 1]);
        }
    }
    if (closed && xy.size() >= 2) {
        cairo_close_path(cr_);
    }
}

void DrawingContext::setSource(const RGBA& colour) {
    cairo_set_source_rgba(cr_, colour.red, colour.green, colour.blue, colour.alpha * state().alpha);
    cairo_set_operator(cr_, cairoOperator(state().blend));
}

bool DrawingContext::laidBehind(const RGBA& colour, void (*draw)(cairo_t*)) {
    cairo_surface_t* target = cairo_get_group_target(cr_);
    if (state().blend != BlendMode::destinationOver ||
        cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
        return false;
    }
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_A8) {
        return false;
    }
    double scaleX = 0, scaleY = 0;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (scaleX != 1 || scaleY != 1) {
        return false;
    }
    // The coverage, drawn opaque into a mask group of this context: the same clip and whole-pixel
    // offset give the same polygon and rows to the scan converter (a clip, anti-aliased as every
    // drawing here is, joins the polygon either way), and opaque paint over nothing leaves each
    // pixel's coverage as it is.
    cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr_, 0, 0, 0, 1);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    draw(cr_);
    cairo_surface_t* coverage = cairo_surface_reference(cairo_get_group_target(cr_));
    cairo_pattern_destroy(cairo_pop_group(cr_));
    cairo_surface_flush(coverage);
    cairo_surface_flush(target);
    double fromX = 0, fromY = 0, toX = 0, toY = 0;
    cairo_surface_get_device_offset(coverage, &fromX, &fromY);
    cairo_surface_get_device_offset(target, &toX, &toY);
    // Both offsets are whole pixels; the group lies within the target.
    const auto dx = static_cast<int>(toX - fromX);
    const auto dy = static_cast<int>(toY - fromY);
    const int width = cairo_image_surface_get_width(coverage);
    const int height = cairo_image_surface_get_height(coverage);
    const uint8_t* covered = cairo_image_surface_get_data(coverage);
    const auto coverageStride = static_cast<size_t>(cairo_image_surface_get_stride(coverage));
    uint8_t* pixels = cairo_image_surface_get_data(target);
    const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(target));
    const uint32_t source =
        PixelOver::premultiplied({colour.red, colour.green, colour.blue, colour.alpha * state().alpha});
    // The `count` pixels of a row from column x through their coverages. The pixels under which
    // nothing lands, opaque ones or those of no coverage, come out of "under" as they went in.
    const auto lay = [&](uint8_t* row, int x, const uint8_t* covers, int count) {
        if (format == CAIRO_FORMAT_A8) {
            for (int i = 0; i < count; ++i) {
                PixelOver::underAlpha(row[x + dx + i], source >> 24, covers[i]);
            }
            return;
        }
        PixelOver::underRun(reinterpret_cast<uint32_t*>(row) + (x + dx), covers, size_t(count), source);
    };
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = covered + static_cast<size_t>(y) * coverageStride;
        uint8_t* row = pixels + static_cast<ptrdiff_t>(y + dy) * static_cast<ptrdiff_t>(stride);
        // Much of a line's bounds is clear: eight clear bytes are passed over at once.
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            if (eightBytesAt(from + x) != 0) {
                lay(row, x, from + x, 8);
            }
        }
        lay(row, x, from + x, width - x);
    }
    cairo_surface_destroy(coverage);
    cairo_surface_mark_dirty(target);
    return true;
}

void DrawingContext::fillPath(FillRule rule) {
    setSource(state().fill);
    cairo_set_fill_rule(cr_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (!laidBehind(state().fill, cairo_fill)) {
        cairo_fill(cr_);
    }
}

void DrawingContext::strokePath(double width, LineCap cap, LineJoin join) {
    setSource(state().stroke);
    cairo_set_line_width(cr_, width);
    cairo_set_line_cap(cr_, cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
    if (!laidBehind(state().stroke, cairo_stroke)) {
        cairo_stroke(cr_);
    }
}

void DrawingContext::clipToPath(FillRule rule) {
    cairo_set_fill_rule(cr_, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    cairo_clip(cr_);
}

void DrawingContext::fillRect(const Rect& rect) {
    addRect(rect);
    fillPath();
}

void DrawingContext::fillEllipse(const Rect& rect) {
    addEllipse(rect);
    fillPath();
}

void DrawingContext::fillThroughMask(const PixelSurface& mask, const Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    setSource(state().fill);
    cairo_pattern_t* pattern =
        stretchedPattern(mask.cairo(), mask.width(), mask.height(), rect, state().interpolation);
    cairo_mask(cr_, pattern);
    cairo_pattern_destroy(pattern);
}

void DrawingContext::drawRadialGradient(double centreX, double centreY, double startRadius, double endRadius,
                                        std::span<const GradientStop> stops, bool extend) {
    cairo_pattern_t* gradient =
        cairo_pattern_create_radial(centreX, centreY, startRadius, centreX, centreY, endRadius);
    for (const GradientStop& stop : stops) {
        cairo_pattern_add_color_stop_rgba(gradient, stop.offset, stop.colour.red, stop.colour.green,
                                          stop.colour.blue, stop.colour.alpha * state().alpha);
    }
    cairo_pattern_set_extend(gradient, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_set_source(cr_, gradient);
    cairo_set_operator(cr_, cairoOperator(state().blend));
    cairo_paint(cr_);
    cairo_pattern_destroy(gradient);
}

void DrawingContext::drawImage(const PixelSurface& image, const Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) {
        return;
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    // The shrink on the device, from the lengths of the rect's transformed sides.
    const double deviceWidth = std::hypot(matrix.xx, matrix.yx) * rect.width;
    const double deviceHeight = std::hypot(matrix.xy, matrix.yy) * rect.height;
    std::optional<PixelSurface> reduced;
    if (state().interpolation != Interpolation::none) {
        reduced = halved(image, halvings(image, deviceWidth, deviceHeight));
    }
    const PixelSurface& source = reduced ? *reduced : image;
    cairo_pattern_t* pattern =
        stretchedPattern(source.cairo(), source.width(), source.height(), rect, state().interpolation);
    cairo_save(cr_);
    cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr_);
    cairo_set_source(cr_, pattern);
    cairo_set_operator(cr_, cairoOperator(state().blend));
    cairo_paint_with_alpha(cr_, state().alpha);
    cairo_restore(cr_);
    cairo_pattern_destroy(pattern);
}

} // namespace orvi
