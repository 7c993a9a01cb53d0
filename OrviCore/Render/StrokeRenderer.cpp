#include "OrviCore/Render/StrokeRenderer.h"

#include "OrviCore/Drawing/BrushColour.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Drawing/PaperGrain.h"
#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Render/StampRaster.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <numbers>
#include <thread>
#include <utility>

namespace orvi {

namespace {

uint8_t unitByte(double value) {
    return static_cast<uint8_t>(std::clamp(std::floor(value * 255 + 0.5), 0.0, 255.0));
}

RGBA withAlpha(uint32_t argb, double alpha) {
    RGBA colour = RGBA::fromARGB(argb);
    colour.alpha = alpha;
    return colour;
}

// The stroke's points as a plain line of diameter `diameter`, one subpath a piece; a stroke of one
// point is a filled circle.
void plainLine(DrawingContext& context, const Stroke& stroke,
               std::span<const StrokeRenderer::PointRange> pieces, double width, double height,
               double diameter, LineCap cap, const RGBA& colour) {
    if (stroke.points.empty()) {
        return;
    }
    context.save();
    if (stroke.points.size() == 1) {
        const double x = width * stroke.points[0].x;
        const double y = height * stroke.points[0].y;
        context.setFillColour(colour);
        context.fillEllipse({x - diameter / 2, y - diameter / 2, diameter, diameter});
    } else {
        for (const StrokeRenderer::PointRange& piece : pieces) {
            context.moveTo(width * stroke.points[piece.first].x, height * stroke.points[piece.first].y);
            for (size_t i = piece.first + 1; i < piece.last; ++i) {
                context.lineTo(width * stroke.points[i].x, height * stroke.points[i].y);
            }
        }
        context.setStrokeColour(colour);
        context.strokePath(diameter, cap, LineJoin::round);
    }
    context.restore();
}

void plainLine(DrawingContext& context, const Stroke& stroke, double width, double height, double diameter,
               LineCap cap, const RGBA& colour) {
    const StrokeRenderer::PointRange all{0, stroke.points.size()};
    plainLine(context, stroke, {&all, 1}, width, height, diameter, cap, colour);
}

double renderedDiameter(const BrushSpec& spec, const Stroke& stroke, double width) {
    return width * static_cast<double>(stroke.width) * static_cast<double>(spec.widthFactor);
}

LineCap lineCap(const BrushSpec& spec) {
    return spec.cap == BrushCap::square ? LineCap::square : LineCap::round;
}

// The soft tip of one hardness, halved again and again down to 2 × 2 pixels.
using TipLevels = std::vector<PixelSurface>;

std::optional<PixelSurface> halved(const PixelSurface& mask) {
    const int side = mask.width() / 2;
    std::optional<PixelSurface> half = PixelSurface::make(side, side, PixelFormat::a8);
    if (!half) {
        return std::nullopt;
    }
    const std::span<const uint8_t> from = mask.bytes();
    const std::span<uint8_t> to = half->bytes();
    const auto stride = static_cast<size_t>(mask.stride());
    for (int y = 0; y < side; ++y) {
        const uint8_t* above = from.data() + 2 * static_cast<size_t>(y) * stride;
        const uint8_t* below = above + stride;
        uint8_t* row = to.data() + static_cast<size_t>(y) * static_cast<size_t>(half->stride());
        for (int x = 0; x < side; ++x) {
            row[x] = static_cast<uint8_t>(
                (above[2 * x] + above[2 * x + 1] + below[2 * x] + below[2 * x + 1] + 2) / 4);
        }
    }
    half->markDirty();
    return half;
}

std::shared_ptr<const TipLevels> softTip(float hardness) {
    static std::mutex lock;
    static std::map<float, std::shared_ptr<const TipLevels>> tips;
    const std::scoped_lock guard(lock);
    if (const auto found = tips.find(hardness); found != tips.end()) {
        return found->second;
    }
    constexpr int side = 256;
    std::optional<PixelSurface> mask = PixelSurface::make(side, side, PixelFormat::a8);
    if (!mask) {
        return nullptr;
    }
    {
        DrawingContext context(*mask);
        const GradientStop stops[] = {{0, {1, 1, 1, 1}}, {hardness, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
        context.drawRadialGradient(side / 2.0, side / 2.0, 0, side / 2.0, stops, false);
    }
    auto levels = std::make_shared<TipLevels>();
    levels->push_back(std::move(*mask));
    while (levels->back().width() > 2) {
        std::optional<PixelSurface> half = halved(levels->back());
        if (!half) {
            return nullptr;
        }
        levels->push_back(std::move(*half));
    }
    tips.emplace(hardness, levels);
    return levels;
}

// The smallest level at least `pixels` across: sampled bilinearly it still counts every source
// pixel, without the cost of Cairo's shrinking filter.
const PixelSurface& level(const TipLevels& tip, double pixels) {
    size_t level = 0;
    while (level + 1 < tip.size() && tip[level + 1].width() >= pixels) {
        ++level;
    }
    return tip[level];
}

// Draws stamp shapes: straight into the pixels when given a raster, else with Cairo.
class StampPen {
  public:
    StampPen(DrawingContext& context, std::optional<StampRaster> raster)
        : context_(context), raster_(std::move(raster)), deviceScale_(context.deviceScale()) {}

    // A square, a disc, or the soft tip stretched over the square, of half-side `radius` centred on
    // (cx, cy), turned by `radians` and then squashed to `roundness` of its height.
    void draw(double cx, double cy, double radius, double radians, double roundness, bool square,
              const TipLevels* tip, float hardness, const RGBA& colour) {
        if (raster_) {
            // The raster draws the soft tip's gradient itself. Most tips never turn: no need to ask
            // the library for the cosine of 0.
            const double cosine = radians == 0 ? 1 : std::cos(radians);
            const double sine = radians == 0 ? 0 : std::sin(radians);
            raster_->press({cosine * radius, sine * radius, -sine * roundness * radius,
                            cosine * roundness * radius, cx, cy},
                           square ? StampRaster::Shape::square : StampRaster::Shape::disc, tip ? hardness : 1,
                           colour);
            return;
        }
        const PixelSurface* mask = tip ? &level(*tip, 2 * radius * deviceScale_) : nullptr;
        context_.save();
        context_.translate(cx, cy);
        context_.rotate(radians);
        context_.scale(1, roundness);
        context_.setFillColour(colour);
        const Rect bounds{-radius, -radius, 2 * radius, 2 * radius};
        if (mask) {
            context_.setInterpolation(Interpolation::low);
            context_.fillThroughMask(*mask, bounds);
        } else if (square) {
            context_.fillRect(bounds);
        } else {
            context_.fillEllipse(bounds);
        }
        context_.restore();
    }

    // Whether nothing drawn within `radius` of (cx, cy) lands in the pen's pixels, as far as it can tell.
    bool misses(double cx, double cy, double radius) const {
        return raster_ && raster_->misses(cx, cy, radius);
    }

  private:
    DrawingContext& context_;
    std::optional<StampRaster> raster_;
    double deviceScale_;
};

double stampRadius(const Stamp& stamp, double width, double sizeFactor) {
    return std::max(width * sizeFactor * stamp.size * 0.5, 0.5);
}

void glint(DrawingContext& context, double cx, double cy, double radius, double alpha) {
    const double reach = radius * SparkleSpec::glintReach;
    const double offset = radius * 0.5 * 0.5;
    const double star[] = {cx,          cy - reach,  cx + offset, cy - offset, cx + reach,  cy,
                           cx + offset, cy + offset, cx,          cy + reach,  cx - offset, cy + offset,
                           cx - reach,  cy,          cx - offset, cy - offset};
    context.addPolyline(star, true);
    context.setFillColour({1, 1, 1, alpha});
    context.fillPath(FillRule::winding);
}

// How one stroke's stamps look, from the arguments of `press`.
struct StampLook {
    const ProceduralStamp& tip;
    uint32_t colourARGB;
    std::optional<float> hueCycle;
    const std::optional<SparkleSpec>& sparkle;
    bool tinted;
    std::span<const uint32_t> glitterColors;

    double sizeFactor() const { return sparkle ? sparkle->flakeSize : 1.0; }
    bool glints() const { return sparkle && sparkle->glint > 0 && tinted; }
};

// The stamps of `indices` with `pen`; glints go straight into `context`, which draws where the pen does.
void pressWith(StampPen& pen, DrawingContext& context, const StampLook& look, std::span<const Stamp> stamps,
               StrokeRenderer::StampRange indices, double width, double height) {
    const ProceduralStamp& tip = look.tip;
    const std::shared_ptr<const TipLevels> mask = tip.hardness < 1 ? softTip(tip.hardness) : nullptr;
    const bool rotates = tip.tip == StampTip::square || tip.roundness < 1;
    // How far a stamp reaches for its radius: a turned square to √2 of it, stretched by its roundness,
    // and a glint further.
    const double reach = std::max(std::numbers::sqrt2 * std::max(1.0, std::abs(double(tip.roundness))),
                                  look.glints() ? double(SparkleSpec::glintReach) : 0.0);
    for (size_t i = indices.first; i < indices.last; ++i) {
        const Stamp& stamp = stamps[i];
        const int alphaByte = std::min(static_cast<int>(std::floor(stamp.alpha * 255.0 + 0.5)), 255);
        if (alphaByte <= 0) {
            continue;
        }
        const double alpha = alphaByte / 255.0;
        const double radius = stampRadius(stamp, width, look.sizeFactor());
        const double cx = width * stamp.x;
        const double cy = height * stamp.y;
        // A stroke painted in bands has most of its stamps off each band's pixels: those are let go
        // before their colour and turn are worked out.
        if (pen.misses(cx, cy, radius * reach)) {
            continue;
        }
        uint32_t colour = look.colourARGB;
        if (look.hueCycle) {
            colour = BrushColour::rainbow(look.colourARGB, stamp.distance, *look.hueCycle);
        } else if (look.sparkle && look.tinted) {
            const uint32_t base = look.glitterColors.empty()
                                      ? look.colourARGB
                                      : look.glitterColors[i % look.glitterColors.size()];
            colour = look.sparkle->flakeARGB(base, static_cast<int64_t>(i));
        }
        pen.draw(cx, cy, radius, rotates ? stamp.angleDegrees * std::numbers::pi / 180 : 0,
                 rotates ? tip.roundness : 1, tip.tip == StampTip::square, mask.get(), tip.hardness,
                 withAlpha(colour, alpha));
        if (look.glints() && look.sparkle->glints(static_cast<int64_t>(i))) {
            glint(context, cx, cy, radius, alpha);
        }
    }
}

// Lightens the paint inside each stamp's inset disc down to the interior share of its alpha: a layer of
// the discs in black, taken out of the paint. Only its alpha counts, so over colour pixels it is a
// one-byte scratch of its own under the discs alone, a quarter of the bytes to press and to take out.
void wetEdge(DrawingContext& context, const ProceduralStamp& tip, const WetEdgeSpec& edge,
             std::span<const Stamp> stamps, double width, double height) {
    const std::shared_ptr<const TipLevels> mask = tip.hardness < 1 ? softTip(tip.hardness) : nullptr;
    const auto radiusOf = [&](const Stamp& stamp) {
        return std::max(width * stamp.size * edge.inset * 0.5, 0.5);
    };
    const auto pressAll = [&](StampPen& pen) {
        for (const Stamp& stamp : stamps) {
            pen.draw(width * stamp.x, height * stamp.y, radiusOf(stamp), 0, 1, false, mask.get(),
                     tip.hardness, {0, 0, 0, 1});
        }
    };
    const double alpha = 1 - edge.interior;
    if (const std::optional<StampRaster> raster = StampRaster::of(context); raster && !raster->intoMask()) {
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const Stamp& stamp : stamps) {
            // The disc's square and the pixels around it a press may reach.
            const double half = radiusOf(stamp) + 2;
            minX = std::min(minX, width * stamp.x - half);
            maxX = std::max(maxX, width * stamp.x + half);
            minY = std::min(minY, height * stamp.y - half);
            maxY = std::max(maxY, height * stamp.y + half);
        }
        if (!(minX < maxX && minY < maxY)) {
            return;
        }
        if (std::optional<StampRaster::Scratch> discs =
                raster->scratchUnder({minX, minY, maxX - minX, maxY - minY}, PixelFormat::a8)) {
            StampPen pen(*discs->context, StampRaster::of(*discs->context));
            pressAll(pen);
            raster->composite(*discs, CAIRO_OPERATOR_DEST_OUT, alpha);
            return;
        }
    }
    context.save();
    context.setAlpha(alpha);
    context.setBlendMode(BlendMode::destinationOut);
    context.beginLayer();
    StampPen pen(context, StampRaster::of(context));
    pressAll(pen);
    context.endLayer();
    context.restore();
}

// Whether `finish` adds nothing to a layer of stamps: no wet edge or grain (drawn only in a stroke's
// own colours), no sparkle and no core.
bool finishesNothing(const BrushSpec& spec, std::optional<uint32_t> colourARGB) {
    return !spec.sparkle && !spec.core && (colourARGB || (!spec.wetEdge && !spec.grain));
}

} // namespace

namespace StrokeRenderer {

uint8_t layerAlpha(const BrushSpec& spec, const Stroke& stroke, std::optional<uint32_t> colourARGB) {
    if (colourARGB) {
        return 255;
    }
    return unitByte(static_cast<double>(spec.opacity) * ((stroke.colorARGB >> 24) / 255.0));
}

void paint(DrawingContext& context, const Stroke& stroke, double width, double height,
           std::optional<uint32_t> colourARGB, const std::optional<BrushSpec>& given) {
    const BrushSpec spec = given ? *given : Brushes::brush(stroke);
    const uint32_t colour = colourARGB ? *colourARGB : spec.renderedARGB(stroke.colorARGB);
    switch (spec.paint) {
    case BrushPaint::line:
        if (spec.stamp) {
            paintStamps(context, spec, stroke, colourARGB, width, height);
        } else {
            plainLine(context, stroke, width, height, renderedDiameter(spec, stroke, width), lineCap(spec),
                      RGBA::fromARGB(colour));
        }
        break;
    case BrushPaint::wholeCanvas:
        context.save();
        context.setFillColour(RGBA::fromARGB(colour));
        context.fillRect({0, 0, width, height});
        context.restore();
        break;
    case BrushPaint::nothing:
        break;
    }
}

void paintLinePieces(DrawingContext& context, const Stroke& stroke, std::span<const PointRange> pieces,
                     double width, double height, const BrushSpec& spec) {
    plainLine(context, stroke, pieces, width, height, renderedDiameter(spec, stroke, width), lineCap(spec),
              RGBA::fromARGB(spec.renderedARGB(stroke.colorARGB)));
}

namespace {

// A stamp stroke's layer as paintStamps lays it: its stamps, the bounds the layer is cut to, how the
// stamps look and the alpha the layer is laid with.
struct StampLayer {
    std::vector<Stamp> stamps;
    Rect bounds;
    StampLook look;
    uint8_t alpha;
};

// None when the stroke lays nothing.
std::optional<StampLayer> stampLayer(const BrushSpec& spec, const Stroke& stroke,
                                     std::optional<uint32_t> colourARGB, double width, double height) {
    if (!(width > 0 && height > 0) || !spec.stamp) {
        return std::nullopt;
    }
    std::vector<Stamp> stamps = Stamps::along(stroke, spec, static_cast<float>(width / height));
    if (stamps.empty()) {
        return std::nullopt;
    }
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Stamp& stamp : stamps) {
        const double half = width * stamp.size;
        minX = std::min(minX, width * stamp.x - half);
        maxX = std::max(maxX, width * stamp.x + half);
        minY = std::min(minY, height * stamp.y - half);
        maxY = std::max(maxY, height * stamp.y + half);
    }
    const Rect bounds{minX - 1, minY - 1, maxX - minX + 2, maxY - minY + 2};
    const std::optional<float> hueCycle = colourARGB ? std::nullopt : spec.hueCycle;
    const StampLook look{*spec.stamp, colourARGB.value_or(stroke.colorARGB),
                         hueCycle,    spec.sparkle,
                         !colourARGB, stroke.glitterColors};
    return StampLayer{std::move(stamps), bounds, look, StrokeRenderer::layerAlpha(spec, stroke, colourARGB)};
}

// The stamps and finishing effects of the layer, into the context's current layer.
void fillLayer(DrawingContext& context, const StampLayer& layer, const BrushSpec& spec, const Stroke& stroke,
               std::optional<uint32_t> colourARGB, double width, double height) {
    // The layer is new and clipped when it ends: the stamps can go straight into its pixels.
    StampPen pen(context, StampRaster::of(context));
    pressWith(pen, context, layer.look, layer.stamps, {0, layer.stamps.size()}, width, height);
    StrokeRenderer::finish(context, spec, stroke, width, height, layer.stamps, colourARGB);
}

// Whether `paintInTurn` may make layers apart: into 32-bit colour with no layer, alpha, blend, clip or
// device transform of its own, where a layer made on a plain surface of the same size comes out the same.
bool makesLayersApart(DrawingContext& context) {
    cairo_t* cr = context.cairo();
    cairo_surface_t* target = cairo_get_target(cr);
    if (context.layerDepth() != 0 || context.alpha() != 1 || context.blendMode() != BlendMode::normal ||
        cairo_get_group_target(cr) != target || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
        return false;
    }
    double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (offsetX != 0 || offsetY != 0 || scaleX != 1 || scaleY != 1) {
        return false;
    }
    // No clip: its one rectangle is the whole surface.
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    bool whole = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1;
    if (whole) {
        const cairo_rectangle_t& r = clip->rectangles[0];
        double left = r.x, top = r.y, right = r.x + r.width, bottom = r.y + r.height;
        cairo_user_to_device(cr, &left, &top);
        cairo_user_to_device(cr, &right, &bottom);
        whole = std::min(left, right) <= 0 && std::min(top, bottom) <= 0 &&
                std::max(left, right) >= cairo_image_surface_get_width(target) &&
                std::max(top, bottom) >= cairo_image_surface_get_height(target);
    }
    cairo_rectangle_list_destroy(clip);
    return whole;
}

} // namespace

void paintStamps(DrawingContext& context, const BrushSpec& spec, const Stroke& stroke,
                 std::optional<uint32_t> colourARGB, double width, double height) {
    const std::optional<StampLayer> layer = stampLayer(spec, stroke, colourARGB, width, height);
    if (!layer) {
        return;
    }
    // A mask's layer of nothing but stamps at full alpha is a scratch raster of our own, which the
    // raster composites itself where it can. Colour keeps Cairo's group: that is only as large as the
    // clip lets it be, and a note drawn for a fill is clipped to the tap's room.
    if (finishesNothing(spec, colourARGB) && layer->alpha == 255 &&
        context.blendMode() == BlendMode::normal) {
        if (const std::optional<StampRaster> raster = StampRaster::of(context);
            raster && raster->intoMask()) {
            // Without the scratch (the bounds miss the surface or its memory cannot be had) Cairo's
            // group draws the stroke.
            if (std::optional<StampRaster::Scratch> scratch = raster->scratchUnder(layer->bounds)) {
                StampPen pen(*scratch->context, StampRaster::of(*scratch->context));
                pressWith(pen, *scratch->context, layer->look, layer->stamps, {0, layer->stamps.size()},
                          width, height);
                raster->composite(*scratch, layer->bounds);
                return;
            }
        }
    }
    context.save();
    context.setAlpha(layer->alpha / 255.0);
    context.beginLayer(layer->bounds);
    fillLayer(context, *layer, spec, stroke, colourARGB, width, height);
    context.endLayer();
    context.restore();
}

void paintInTurn(DrawingContext& context, std::span<const Stroke> strokes, double width, double height,
                 unsigned threads) {
    // The strokes whose layers can be made ahead: every stamp stroke's, in order.
    std::vector<size_t> ahead;
    for (size_t i = 0; i < strokes.size(); ++i) {
        const BrushSpec spec = Brushes::brush(strokes[i]);
        if (spec.paint == BrushPaint::line && spec.stamp) {
            ahead.push_back(i);
        }
    }
    if (threads < 2 || ahead.size() < 2 || !makesLayersApart(context)) {
        for (const Stroke& stroke : strokes) {
            paint(context, stroke, width, height);
        }
        return;
    }
    struct Made {
        bool done = false;
        std::optional<DrawingContext::TakenLayer> layer; // none: nothing to lay
        Rect bounds;
        uint8_t alpha = 0;
    };
    std::vector<Made> made(ahead.size());
    std::mutex lock;
    std::condition_variable changed;
    size_t claimed = 0; // layers taken up, in order, by the makers or this thread
    size_t laid = 0;    // layers this thread is done with
    bool stopping = false;
    // Makers stay this many layers ahead at most, which bounds the memory the layers hold.
    const size_t lead = 4 * static_cast<size_t>(threads);
    cairo_matrix_t matrix;
    cairo_get_matrix(context.cairo(), &matrix);
    cairo_surface_t* target = cairo_get_target(context.cairo());
    const int surfaceWidth = cairo_image_surface_get_width(target);
    const int surfaceHeight = cairo_image_surface_get_height(target);
    const auto maker = [&] {
        // A clear surface of the note's size that the layers are made over and never laid onto.
        std::optional<PixelSurface> ground = PixelSurface::make(surfaceWidth, surfaceHeight);
        if (!ground) {
            return;
        }
        DrawingContext apart(*ground);
        cairo_set_matrix(apart.cairo(), &matrix);
        for (;;) {
            size_t k = 0;
            {
                std::unique_lock guard(lock);
                changed.wait(guard,
                             [&] { return stopping || claimed >= made.size() || claimed < laid + lead; });
                if (stopping || claimed >= made.size()) {
                    return;
                }
                k = claimed++;
            }
            const Stroke& stroke = strokes[ahead[k]];
            const BrushSpec spec = Brushes::brush(stroke);
            Made layer;
            if (const std::optional<StampLayer> plan =
                    stampLayer(spec, stroke, std::nullopt, width, height)) {
                apart.save();
                apart.setAlpha(plan->alpha / 255.0);
                apart.beginLayer(plan->bounds);
                fillLayer(apart, *plan, spec, stroke, std::nullopt, width, height);
                layer.layer = apart.takeLayer();
                apart.restore();
                layer.bounds = plan->bounds;
                layer.alpha = plan->alpha;
            }
            layer.done = true;
            {
                const std::scoped_lock guard(lock);
                made[k] = std::move(layer);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> makers;
    for (unsigned t = 1; t < threads; ++t) {
        makers.emplace_back(maker);
    }
    size_t k = 0;
    for (size_t i = 0; i < strokes.size(); ++i) {
        if (k >= ahead.size() || ahead[k] != i) {
            paint(context, strokes[i], width, height);
            continue;
        }
        std::unique_lock guard(lock);
        if (claimed <= k) {
            // No maker has come to it yet: painted here, as without makers.
            claimed = k + 1;
            guard.unlock();
            paint(context, strokes[i], width, height);
        } else {
            changed.wait(guard, [&] { return made[k].done; });
            Made layer = std::move(made[k]);
            guard.unlock();
            if (layer.layer) {
                context.save();
                context.setAlpha(layer.alpha / 255.0);
                context.layDown(*layer.layer, layer.bounds);
                context.restore();
            }
        }
        {
            const std::scoped_lock done(lock);
            laid = ++k;
        }
        changed.notify_all();
    }
    {
        const std::scoped_lock guard(lock);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread& thread : makers) {
        thread.join();
    }
}

void press(DrawingContext& context, const ProceduralStamp& tip, std::span<const Stamp> stamps,
           uint32_t colourARGB, double width, double height, std::optional<StampRange> range,
           std::optional<float> hueCycle, const std::optional<SparkleSpec>& sparkle, bool tinted,
           std::span<const uint32_t> glitterColors) {
    const StampRange indices = range.value_or(StampRange{0, stamps.size()});
    std::optional<StampRaster> raster;
    if (context.alpha() == 1 && context.blendMode() == BlendMode::normal) {
        raster = StampRaster::of(context);
    }
    const StampLook look{tip, colourARGB, hueCycle, sparkle, tinted, glitterColors};
    if (raster) {
        // Stamps gathered over transparent pixels and then laid down together land as they would one
        // by one ("over" is associative), and the composite honours the clip.
        // A turned square reaches √2 of its half-side; a glint further.
        const double reach = look.glints() ? SparkleSpec::glintReach : std::numbers::sqrt2;
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (size_t i = indices.first; i < indices.last; ++i) {
            const double half = stampRadius(stamps[i], width, look.sizeFactor()) * reach + 1;
            minX = std::min(minX, width * stamps[i].x - half);
            maxX = std::max(maxX, width * stamps[i].x + half);
            minY = std::min(minY, height * stamps[i].y - half);
            maxY = std::max(maxY, height * stamps[i].y + half);
        }
        if (!(minX < maxX && minY < maxY)) {
            return;
        }
        if (std::optional<StampRaster::Scratch> scratch =
                raster->scratchUnder({minX, minY, maxX - minX, maxY - minY})) {
            StampPen pen(*scratch->context, StampRaster::of(*scratch->context));
            pressWith(pen, *scratch->context, look, stamps, indices, width, height);
            raster->composite(*scratch);
            return;
        }
    }
    StampPen pen(context, std::nullopt);
    pressWith(pen, context, look, stamps, indices, width, height);
}

void finish(DrawingContext& context, const BrushSpec& spec, const Stroke& stroke, double width, double height,
            std::span<const Stamp> stamps, std::optional<uint32_t> colourARGB) {
    if (!colourARGB && spec.wetEdge && spec.stamp) {
        wetEdge(context, *spec.stamp, *spec.wetEdge, stamps, width, height);
    }
    if (!colourARGB && spec.grain) {
        const double cell = width * spec.grain->cell;
        if (cell > 0) {
            const auto columns = static_cast<int64_t>(std::ceil(width / cell));
            const auto rows = static_cast<int64_t>(std::ceil(height / cell));
            if (const auto grain = GrainMask::image({*spec.grain, columns + 1, rows + 1})) {
                context.save();
                context.setBlendMode(BlendMode::destinationIn);
                context.setInterpolation(Interpolation::low);
                context.drawImage(*grain, {0, 0, cell * static_cast<double>(columns + 1),
                                           cell * static_cast<double>(rows + 1)});
                context.restore();
            }
        }
    }
    const double diameter = renderedDiameter(spec, stroke, width);
    if (spec.sparkle) {
        const uint8_t alpha = colourARGB ? 255 : unitByte(spec.sparkle->baseAlpha);
        // A line of no alpha lays nothing behind the flakes, yet stroking its every point would be most of
        // the stroke's time: the newer glitter versions have none.
        if (alpha > 0) {
            context.save();
            context.setBlendMode(BlendMode::destinationOver);
            plainLine(context, stroke, width, height, diameter, LineCap::round,
                      withAlpha(colourARGB.value_or(stroke.colorARGB), alpha / 255.0));
            context.restore();
        }
    }
    if (spec.core) {
        const uint32_t core =
            colourARGB.value_or(BrushColour::towardWhite(stroke.colorARGB, spec.core->whiteness));
        plainLine(context, stroke, width, height, diameter * spec.core->widthFraction, LineCap::round,
                  RGBA::fromARGB(core));
    }
}

std::shared_ptr<const PixelSurface> tipMask(float hardness) {
    std::shared_ptr<const TipLevels> levels = softTip(hardness);
    if (!levels) {
        return nullptr;
    }
    // Shares the levels' lifetime.
    return {levels, &levels->front()};
}

} // namespace StrokeRenderer

namespace GrainMask {

std::shared_ptr<const PixelSurface> image(const Key& key) {
    static std::mutex lock;
    // Oldest first; a hit does not make a key younger.
    static std::deque<std::pair<Key, std::shared_ptr<const PixelSurface>>> images;
    const std::scoped_lock guard(lock);
    for (const auto& [known, image] : images) {
        if (known == key) {
            return image;
        }
    }
    if (key.columns < 1 || key.rows < 1 || key.columns > 32767 || key.rows > 32767) {
        return nullptr;
    }
    std::optional<PixelSurface> mask =
        PixelSurface::make(static_cast<int>(key.columns), static_cast<int>(key.rows));
    if (!mask) {
        return nullptr;
    }
    const uint32_t hole = unitByte(key.grain.holeAlpha) * 0x01010101u;
    const std::span<uint8_t> bytes = mask->bytes();
    for (int64_t r = 0; r < key.rows; ++r) {
        uint8_t* row = bytes.data() + r * mask->stride();
        for (int64_t c = 0; c < key.columns; ++c) {
            const uint32_t pixel = PaperGrain::value(c, r) < key.grain.holes ? hole : 0xFFFFFFFFu;
            std::memcpy(row + c * 4, &pixel, 4);
        }
    }
    mask->markDirty();
    auto shared = std::make_shared<const PixelSurface>(std::move(*mask));
    images.emplace_back(key, shared);
    if (images.size() > capacity) {
        images.pop_front();
    }
    return shared;
}

} // namespace GrainMask

} // namespace orvi
