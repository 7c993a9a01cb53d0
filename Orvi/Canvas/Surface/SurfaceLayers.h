#pragma once

#include "Orvi/Canvas/Surface/CanvasTiles.h"
#include "Orvi/Canvas/Surface/PaperPainting.h"
#include "OrviCore/Canvas/CanvasGeometry.h"
#include "OrviCore/Drawing/Drawing.h"
#include "OrviCore/Drawing/Sticker.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QSize>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace orvi {

class SurfaceCanvas;
class SurfaceWidget;

// The drawing surface's committed content: the finished image of the note at the view's size, kept
// while its key holds, a new ink stroke painted onto it alone, repainted in full on all cores or in
// the background after a zoom or pan; the image of the marks above the held object; and the draw
// without them, from tiles, the stale image and direct painting of what neither covers. Main thread.
class SurfaceLayers {
  public:
    // What the finished image was made for.
    struct FinishedKey {
        int64_t revision = 0;
        int64_t remoteRevision = 0;
        CanvasGeometry::Box box;
        QSize size;
        double scale = 1;
        std::optional<std::string> held;
        friend bool operator==(const FinishedKey&, const FinishedKey&) = default;
    };
    struct FinishedContent {
        Drawing drawing;
        std::shared_ptr<const PixelSurface> photo;
        std::set<std::string> pictures;
        friend bool operator==(const FinishedContent&, const FinishedContent&) = default;
    };

    SurfaceLayers(SurfaceWidget& widget, const SurfaceCanvas& canvas);
    ~SurfaceLayers();
    SurfaceLayers(const SurfaceLayers&) = delete;
    SurfaceLayers& operator=(const SurfaceLayers&) = delete;

    const PixelSurface* finishedImage() const { return finished_.get(); }
    const PixelSurface* overHeldImage() const { return overHeld_ ? &*overHeld_ : nullptr; }
    const std::optional<FinishedKey>& finishedKey() const { return finishedKey_; }
    bool settling() const { return settling_.has_value(); }
    CanvasTiles& tiles() { return tiles_; }

    // Forgets the finished image, its key and content, and the tiles; a background paint is dropped.
    void reset();
    // Whether the finished image is ready for `box`; a zoom or pan starts a background paint
    // instead, and a change of content repaints at once.
    bool prepare(const CanvasGeometry::Box& box);
    // Brings the finished image up to date for `box` at once.
    void refresh(const CanvasGeometry::Box& box);
    void cancelSettling();
    // Tiles, the stale image and direct painting, where the finished image is not ready.
    void drawUncached(DrawingContext& context, const CanvasGeometry::Box& box);

  private:
    struct Settling {
        FinishedKey key;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    FinishedKey makeFinishedKey(const CanvasGeometry::Box& box) const;
    FinishedContent currentContent() const;
    PaperContent paperContent(const Drawing& drawing) const;
    PaperPainting::Reaches reachesOf(const std::vector<Mark>& marks, const CanvasGeometry::Box& box);
    void startSettling(const FinishedKey& key, const CanvasGeometry::Box& box);
    void applySettled(std::shared_ptr<PixelSurface> image, const FinishedKey& key, FinishedContent content);
    static const Stroke* appendedInk(const FinishedContent& from, const FinishedContent& to);
    std::optional<PixelSurface> paintFull(const Drawing& drawing, const CanvasGeometry::Box& box);
    std::optional<PixelSurface> renderOverHeld(const CanvasGeometry::Box& box);
    CanvasTiles::TilePainter tilePainter(const CanvasTiles::Basis& basis);

    SurfaceWidget& widget_;
    const SurfaceCanvas& canvas_;
    std::shared_ptr<PixelSurface> finished_;
    std::optional<FinishedKey> finishedKey_;
    std::optional<FinishedContent> finishedContent_;
    std::optional<PixelSurface> overHeld_;
    std::optional<Settling> settling_;
    CanvasTiles tiles_;
};

} // namespace orvi
