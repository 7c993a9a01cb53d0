#include "Orvi/Canvas/Surface/CanvasTiles.h"

#include "Orvi/Canvas/Surface/StrokeReach.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi {

namespace {

// Within 2 % counts as the same scale.
bool near(float a, float b) {
    return std::abs(a / b - 1) < 0.02f;
}

bool meets(const Rect& a, const Rect& b) {
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

bool contains(const std::vector<CanvasTiles::Key>& keys, const CanvasTiles::Key& key) {
    return std::ranges::find(keys, key) != keys.end();
}

} // namespace

size_t CanvasTiles::KeyHash::operator()(const Key& key) const noexcept {
    size_t hash = std::hash<int64_t>{}(key.level);
    hash = hash * 1000003u ^ std::hash<int64_t>{}(key.column);
    return hash * 1000003u ^ std::hash<int64_t>{}(key.row);
}

CanvasTiles::CanvasTiles(Poster post) : post_(std::move(post)) {}

void CanvasTiles::setParallel(Parallel parallel, size_t batch) {
    parallel_ = std::move(parallel);
    batch_ = std::max<size_t>(batch, 1);
}

void CanvasTiles::reset() {
    basis_.reset();
    painted_.clear();
    tiles_.clear();
    used_.clear();
    wanted_.clear();
    wantedFor_.reset();
    reach_.clear();
    exactScale_ = 0;
}

int64_t CanvasTiles::levelFor(float zoom) {
    const double level = std::ceil(std::log2(static_cast<double>(zoom) / 1.25));
    if (!(level > 0)) {
        return 0;
    }
    return std::min(static_cast<int64_t>(level), maxLevel);
}

float CanvasTiles::scaleOf(int64_t level) const {
    return level == exactLevel ? exactScale_ : static_cast<float>(int64_t{1} << level);
}

CanvasTiles::Grid CanvasTiles::gridOf(int64_t level) const {
    const float scale = scaleOf(level);
    return {static_cast<int64_t>(std::ceil(basis_->width * scale / side)),
            static_cast<int64_t>(std::ceil(basis_->height * scale / side))};
}

float CanvasTiles::zoom(float boxWidth) const {
    return boxWidth / std::max(basis_->width, 1.0f);
}

bool CanvasTiles::atExactScale(float zoom) const {
    return exactScale_ > 0 && near(zoom, exactScale_);
}

CanvasTiles::Tile CanvasTiles::tile(const Key& key) const {
    const auto found = tiles_.find(key);
    return found == tiles_.end() ? nullptr : found->second;
}

std::vector<CanvasTiles::Key> CanvasTiles::visibleKeys(int64_t margin, int64_t level,
                                                       const CanvasGeometry::Box& box,
                                                       const Rect& bounds) const {
    if (!basis_) {
        return {};
    }
    const Grid grid = gridOf(level);
    const double levelWidth = basis_->width * scaleOf(level);
    const double t = box.width / std::max(levelWidth, 1.0) * side;
    if (!(t > 0)) {
        return {};
    }
    const auto span = [&](double viewMin, double viewMax, double start, double length, int64_t count) {
        const auto first = static_cast<int64_t>(std::floor((std::max(viewMin, start) - start) / t)) - margin;
        const auto last =
            static_cast<int64_t>(std::floor((std::min(start + length, viewMax) - start - 0.01) / t)) + margin;
        return std::pair{std::max<int64_t>(first, 0), std::min(last, count - 1)};
    };
    const auto [firstColumn, lastColumn] = span(bounds.x, bounds.maxX(), box.left, box.width, grid.columns);
    const auto [firstRow, lastRow] = span(bounds.y, bounds.maxY(), box.top, box.height, grid.rows);
    std::vector<Key> keys;
    for (int64_t row = firstRow; row <= lastRow; ++row) {
        for (int64_t column = firstColumn; column <= lastColumn; ++column) {
            keys.push_back({level, column, row});
        }
    }
    return keys;
}

std::vector<CanvasTiles::Key> CanvasTiles::allKeys(int64_t level) const {
    const Grid grid = gridOf(level);
    std::vector<Key> keys;
    for (int64_t row = 0; row < grid.rows; ++row) {
        for (int64_t column = 0; column < grid.columns; ++column) {
            keys.push_back({level, column, row});
        }
    }
    return keys;
}

void CanvasTiles::update(const Basis& basis, const CanvasGeometry::Box& box, const Rect& bounds) {
    if (basis_ != basis) {
        if (!basis_ || basis_->width != basis.width) {
            reach_.clear();
        }
        basis_ = basis;
        tiles_.clear();
        used_.clear();
        exactScale_ = 0;
    }
    const float z = zoom(box.width);
    bool snapped = z == 0;
    for (int64_t level = 0; level <= maxLevel; ++level) {
        snapped = snapped || std::abs(z / static_cast<float>(int64_t{1} << level) - 1) < 0.02f;
    }
    const bool keep = snapped ? exactScale_ == 0 : atExactScale(z);
    if (!keep) {
        std::erase_if(tiles_, [](const auto& entry) { return entry.first.level == exactLevel; });
        std::erase_if(used_, [](const Key& key) { return key.level == exactLevel; });
        exactScale_ = snapped ? 0 : z;
    }
    want(box, bounds);
}

void CanvasTiles::want(const CanvasGeometry::Box& box, const Rect& bounds) {
    if (!basis_) {
        return;
    }
    const Wanting wanting{*basis_, exactScale_, box, bounds};
    if (wantedFor_ != wanting) {
        wanted_ = wantedKeys(box, bounds);
        wantedFor_ = wanting;
    }
    schedule();
}

std::vector<CanvasTiles::Key> CanvasTiles::wantedKeys(const CanvasGeometry::Box& box,
                                                      const Rect& bounds) const {
    const float z = zoom(box.width);
    const int64_t level = levelFor(z);
    std::vector<Key> keys = level >= 1 ? allKeys(0) : std::vector<Key>{};
    const std::vector<Key> near = visibleKeys(0, level, box, bounds);
    std::vector<Key> ring = visibleKeys(1, level, box, bounds);
    std::erase_if(ring, [&](const Key& key) { return contains(near, key); });
    keys.insert(keys.end(), near.begin(), near.end());
    if (atExactScale(z)) {
        const std::vector<Key> exact = visibleKeys(0, exactLevel, box, bounds);
        std::vector<Key> exactRing = visibleKeys(1, exactLevel, box, bounds);
        std::erase_if(exactRing, [&](const Key& key) { return contains(exact, key); });
        keys.insert(keys.end(), exact.begin(), exact.end());
        keys.insert(keys.end(), exactRing.begin(), exactRing.end());
    }
    keys.insert(keys.end(), ring.begin(), ring.end());
    if (keys.size() > maxWanted) {
        keys.resize(maxWanted);
    }
    return keys;
}

void CanvasTiles::schedule() {
    if (scheduled_ || std::ranges::all_of(wanted_, [&](const Key& key) { return tiles_.contains(key); })) {
        return;
    }
    scheduled_ = true;
    post_([self = std::weak_ptr<CanvasTiles*>(self_)] {
        if (const auto tiles = self.lock()) {
            (*tiles)->renderNext();
        }
    });
}

void CanvasTiles::renderNext() {
    scheduled_ = false;
    if (!basis_ || !render_ || wanted_.empty()) {
        return;
    }
    std::erase_if(painted_, [&](const Painted& painted) {
        return painted.basis != *basis_ || tiles_.contains(painted.key);
    });
    if (painted_.empty()) {
        paintBatch();
    }
    if (painted_.empty() || !painted_.front().image) {
        // A tile that could not be painted stops rendering until the next want.
        painted_.clear();
        return;
    }
    const Key key = painted_.front().key;
    tiles_[key] = std::make_shared<const PixelSurface>(std::move(*painted_.front().image));
    painted_.erase(painted_.begin());
    std::erase(used_, key);
    used_.push_back(key);
    while (used_.size() > maxKept) {
        const auto victim =
            std::ranges::find_if(used_, [&](const Key& used) { return !contains(wanted_, used); });
        tiles_.erase(*victim);
        used_.erase(victim);
    }
    if (onReady_) {
        onReady_();
    }
    schedule();
}

void CanvasTiles::paintBatch() {
    std::vector<Key> keys;
    for (const Key& key : wanted_) {
        if (keys.size() < (parallel_ ? batch_ : 1) && !tiles_.contains(key)) {
            keys.push_back(key);
        }
    }
    const TilePainter painter = keys.empty() ? TilePainter{} : render_(*basis_);
    if (!painter) {
        return;
    }
    for (const Key& key : keys) {
        painted_.push_back({*basis_, key, std::nullopt});
    }
    const auto paintOne = [&](size_t index) {
        const Key& key = painted_[index].key;
        const float scale = scaleOf(key.level);
        const auto column = static_cast<double>(key.column);
        const auto row = static_cast<double>(key.row);
        const CanvasGeometry::Box box{static_cast<float>(-side * column), static_cast<float>(-side * row),
                                      basis_->width * scale, basis_->height * scale};
        painted_[index].image = painter(key.level, box, {side * column, side * row, side, side});
    };
    if (parallel_ && keys.size() > 1) {
        parallel_(keys.size(), paintOne);
    } else {
        paintOne(0);
    }
}

std::vector<Rect> CanvasTiles::draw(DrawingContext& context, int64_t revision, int64_t remoteRevision,
                                    const CanvasGeometry::Box& box, const Rect& bounds) {
    if (!basis_ || basis_->revision != revision || basis_->remoteRevision != remoteRevision) {
        return {bounds};
    }
    const float z = zoom(box.width);
    if (atExactScale(z)) {
        const std::vector<Key> exact = visibleKeys(0, exactLevel, box, bounds);
        if (!exact.empty() &&
            std::ranges::all_of(exact, [&](const Key& key) { return tiles_.contains(key); })) {
            context.save();
            for (const Key& key : exact) {
                drawTile(context, key, tiles_.at(key), box);
            }
            context.restore();
            return {};
        }
    }
    const int64_t level = levelFor(z);
    const std::vector<Key> keys = visibleKeys(0, level, box, bounds);
    std::vector<Rect> uncovered;
    bool missing = false;
    context.save();
    const double s = side * box.width / (scaleOf(level) * basis_->width);
    for (const Key& key : keys) {
        if (const Tile ready = tile(key)) {
            drawTile(context, key, ready, box);
            continue;
        }
        missing = true;
        const Rect rect{box.left + s * static_cast<double>(key.column),
                        box.top + s * static_cast<double>(key.row), s, s};
        context.save();
        context.addRect(rect);
        context.clipToPath();
        const bool covered = drawCover(context, key, box);
        context.restore();
        if (!covered) {
            uncovered.push_back(rect);
        }
    }
    context.restore();
    if (missing) {
        want(box, bounds);
    }
    return uncovered;
}

void CanvasTiles::drawTile(DrawingContext& context, const Key& key, const Tile& tile,
                           const CanvasGeometry::Box& box) const {
    const double ratio = box.width / (scaleOf(key.level) * basis_->width);
    const double size = side * ratio;
    double x = box.left;
    double y = box.top;
    context.save();
    if (std::abs(ratio - 1) < 0.001) {
        // At its own scale a tile lands pixel for pixel, as a direct paint would.
        x = std::round(x * basis_->displayScale) / basis_->displayScale;
        y = std::round(y * basis_->displayScale) / basis_->displayScale;
        context.setInterpolation(Interpolation::none);
    } else {
        context.setInterpolation(Interpolation::high);
    }
    context.drawImage(*tile, {x + size * static_cast<double>(key.column),
                              y + size * static_cast<double>(key.row), size, size});
    context.restore();
}

bool CanvasTiles::drawCover(DrawingContext& context, const Key& key, const CanvasGeometry::Box& box) const {
    if (key.level < maxLevel) {
        const Grid grid = gridOf(key.level + 1);
        std::vector<std::pair<Key, Tile>> children;
        bool complete = true;
        for (int64_t j = 0; j < 2; ++j) {
            for (int64_t i = 0; i < 2; ++i) {
                const Key child{key.level + 1, 2 * key.column + i, 2 * key.row + j};
                if (child.column >= grid.columns || child.row >= grid.rows) {
                    continue;
                }
                Tile ready = tile(child);
                complete = complete && ready;
                children.emplace_back(child, std::move(ready));
            }
        }
        if (complete && !children.empty()) {
            for (const auto& [child, ready] : children) {
                drawTile(context, child, ready, box);
            }
            return true;
        }
    }
    for (int64_t k = 1; k <= key.level; ++k) {
        const Key parent{key.level - k, key.column >> k, key.row >> k};
        if (const Tile ready = tile(parent)) {
            drawTile(context, parent, ready, box);
            return true;
        }
    }
    return false;
}

Rect CanvasTiles::stickerBounds(const Sticker& sticker, float width, float height) {
    const double h = sticker.width / sticker.aspectRatio;
    double g = 0;
    if (const std::optional<ImageFrame>& frame = sticker.frame;
        frame && ((frame->width > 0 && frame->argb) || frame->corner > 0)) {
        const bool bordered = frame->width > 0 && frame->argb;
        const double bottom =
            bordered && frame->style == RevisionWire::FrameStyle::polaroid ? ImageFrame::polaroidBottom : 1;
        g = frame->width * std::min(h, static_cast<double>(sticker.width)) * bottom;
    }
    const double a = sticker.rotationDegrees * std::numbers::pi / 180;
    const double c = std::abs(std::cos(a));
    const double s = std::abs(std::sin(a));
    const double rx = (sticker.width / 2.0 * c + h / 2 * s + g + 0.02) * width;
    const double ry = 0.02 * height + (sticker.width / 2.0 * s + h / 2 * c + g) * width;
    return {width * sticker.center.x - rx, height * sticker.center.y - ry, 2 * rx, 2 * ry};
}

std::optional<Rect> CanvasTiles::strokeRect(const Stroke& stroke, float width, float height) {
    const std::optional<float> reach = strokeReach(stroke);
    if (!reach || stroke.points.empty()) {
        return std::nullopt;
    }
    const auto [minX, maxX] = std::ranges::minmax(stroke.points, {}, &NormalizedPoint::x);
    const auto [minY, maxY] = std::ranges::minmax(stroke.points, {}, &NormalizedPoint::y);
    const double k = *reach;
    const double vertical = k * width / std::max(height, 1.0f);
    return Rect{minX.x - k, minY.y - vertical, maxX.x - minX.x + 2 * k, maxY.y - minY.y + 2 * vertical};
}

namespace {

Rect scaled(const Rect& rect, float width, float height) {
    return {rect.x * width, rect.y * height, rect.width * width, rect.height * height};
}

} // namespace

std::optional<Rect> CanvasTiles::reachOf(const Mark& mark, float width, float height) {
    if (const Stroke* stroke = mark.ink()) {
        const std::optional<Rect> rect = strokeRect(*stroke, width, height);
        return rect ? std::optional(scaled(*rect, width, height)) : std::nullopt;
    }
    if (const Sticker* sticker = mark.image(); sticker && sticker->hasImage()) {
        return stickerBounds(*sticker, width, height);
    }
    return std::nullopt;
}

std::optional<Rect> CanvasTiles::reach(const Mark& mark, const CanvasGeometry::Box& box) {
    const Stroke* stroke = mark.ink();
    if (!stroke) {
        return reachOf(mark, box.width, box.height);
    }
    auto found = reach_.find(stroke->strokeID);
    if (found == reach_.end()) {
        found = reach_.emplace(stroke->strokeID, strokeRect(*stroke, box.width, box.height)).first;
    }
    return found->second ? std::optional(scaled(*found->second, box.width, box.height)) : std::nullopt;
}

bool CanvasTiles::reaches(const Mark& mark, const Rect& rect, const CanvasGeometry::Box& box) {
    const std::optional<Rect> reached = reach(mark, box);
    return !reached || meets(*reached, rect);
}

} // namespace orvi
