#pragma once

#include "OrviCore/Canvas/CanvasGeometry.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orvi {

// The surface's cache of tiles for zoomed and panned views: 256-unit squares of the paper at scales
// 1, 2 and 4 and at the exact settled zoom, rendered one per turn of the main loop through the
// surface's render function, drawn scaled to the current zoom, and the reach of each mark so the
// surface paints only the marks that touch what the tiles leave uncovered. Main thread.
class CanvasTiles {
  public:
    struct Key {
        int64_t level = 0;
        int64_t column = 0;
        int64_t row = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept;
    };
    // What the tiles were painted for.
    struct Basis {
        int64_t revision = 0;
        int64_t remoteRevision = 0;
        float width = 0; // of the paper box
        float height = 0;
        double displayScale = 1;
        friend bool operator==(const Basis&, const Basis&) = default;
    };
    using Tile = std::shared_ptr<const PixelSurface>;
    // Paints one tile from what its render took: the level, the paper box in the tile's own
    // coordinates and the tile's rectangle in level units; none when it cannot. Runs on any thread.
    using TilePainter = std::function<std::optional<PixelSurface>(
        int64_t level, const CanvasGeometry::Box& box, const Rect& rect)>;
    // Takes, on the main thread, what the tiles of a basis paint; none when nothing can be painted.
    using Render = std::function<TilePainter(const Basis&)>;
    // Queues a job on the main loop.
    using Poster = std::function<void(std::function<void()>)>;
    // Runs `piece(0)` ... `piece(count - 1)`, on as many threads as it has, and returns when all
    // are done.
    using Parallel = std::function<void(size_t count, const std::function<void(size_t)>& piece)>;

    static constexpr int64_t maxLevel = 2;
    static constexpr int64_t exactLevel = 7;
    static constexpr double side = 256;
    static constexpr size_t maxWanted = 48;
    static constexpr size_t maxKept = 48;

    explicit CanvasTiles(Poster post);
    CanvasTiles(const CanvasTiles&) = delete;
    CanvasTiles& operator=(const CanvasTiles&) = delete;

    void setRender(Render render) { render_ = std::move(render); }
    // Missing tiles are then painted `batch` at a time through `parallel`, still stored one a job.
    void setParallel(Parallel parallel, size_t batch);
    void setOnReady(std::function<void()> onReady) { onReady_ = std::move(onReady); }

    // Forgets the basis, the tiles, both lists and the reach table; the callbacks stay.
    void reset();
    // Adopts the basis, settles the exact level and asks for the tiles the view wants.
    void update(const Basis& basis, const CanvasGeometry::Box& box, const Rect& bounds);
    // Draws the ready tiles for content of these revisions; answers the view rectangles left
    // uncovered.
    std::vector<Rect> draw(DrawingContext& context, int64_t revision, int64_t remoteRevision,
                           const CanvasGeometry::Box& box, const Rect& bounds);
    // Whether the mark can touch `rect`, in points from the paper's top-left corner, on a paper of
    // the box's size.
    bool reaches(const Mark& mark, const Rect& rect, const CanvasGeometry::Box& box);

    // The level whose scale serves a zoom: each serves up to 1.25 times its own scale.
    static int64_t levelFor(float zoom);
    // The keys of `level` the viewport shows, grown by `margin` tiles.
    std::vector<Key> visibleKeys(int64_t margin, int64_t level, const CanvasGeometry::Box& box,
                                 const Rect& bounds) const;
    // The rectangle a mark can paint, as `reaches` takes it; none when it reaches everything.
    std::optional<Rect> reach(const Mark& mark, const CanvasGeometry::Box& box);
    // The same without the table, for any thread.
    static std::optional<Rect> reachOf(const Mark& mark, float width, float height);
    // Where a picture sticker can paint, in the points of a paper `width` × `height` at the origin.
    static Rect stickerBounds(const Sticker& sticker, float width, float height);

    const std::optional<Basis>& basis() const { return basis_; }
    float exactScale() const { return exactScale_; }
    const std::vector<Key>& wanted() const { return wanted_; }
    const std::vector<Key>& used() const { return used_; }
    bool scheduled() const { return scheduled_; }
    Tile tile(const Key& key) const;

  private:
    struct Grid {
        int64_t columns;
        int64_t rows;
    };
    float scaleOf(int64_t level) const;
    Grid gridOf(int64_t level) const;
    float zoom(float boxWidth) const;
    bool atExactScale(float zoom) const;
    std::vector<Key> allKeys(int64_t level) const;
    void want(const CanvasGeometry::Box& box, const Rect& bounds);
    // The keys a view of `box` within `bounds` wants, in the order they are painted, at most `maxWanted`.
    std::vector<Key> wantedKeys(const CanvasGeometry::Box& box, const Rect& bounds) const;
    void schedule();
    void renderNext();
    void paintBatch();
    void drawTile(DrawingContext& context, const Key& key, const Tile& tile,
                  const CanvasGeometry::Box& box) const;
    bool drawCover(DrawingContext& context, const Key& key, const CanvasGeometry::Box& box) const;
    // In paper-normalised units.
    static std::optional<Rect> strokeRect(const Stroke& stroke, float width, float height);

    Poster post_;
    std::optional<Basis> basis_;
    float exactScale_ = 0;
    std::unordered_map<Key, Tile, KeyHash> tiles_;
    std::vector<Key> used_;
    std::vector<Key> wanted_;
    // What `wanted_` was worked out for: a paint of the same view wants the same keys again.
    struct Wanting {
        Basis basis;
        float exactScale;
        CanvasGeometry::Box box;
        Rect bounds;
        friend bool operator==(const Wanting&, const Wanting&) = default;
    };
    std::optional<Wanting> wantedFor_;
    bool scheduled_ = false;
    // Paper-normalised reach rectangles of strokes by id; none when a stroke reaches everything.
    std::unordered_map<std::string, std::optional<Rect>> reach_;
    Render render_;
    Parallel parallel_;
    size_t batch_ = 1;
    // Painted and not yet stored, with the basis they were painted for.
    struct Painted {
        Basis basis;
        Key key;
        std::optional<PixelSurface> image;
    };
    std::vector<Painted> painted_;
    std::function<void()> onReady_;
    // Queued jobs hold this weakly, so a cache gone before its job runs is not rendered for.
    std::shared_ptr<CanvasTiles*> self_ = std::make_shared<CanvasTiles*>(this);
};

} // namespace orvi
