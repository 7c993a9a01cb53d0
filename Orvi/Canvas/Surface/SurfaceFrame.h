#pragma once

#include "OrviCore/Canvas/CanvasGeometry.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QPaintEvent;

namespace orvi {

class SurfaceCanvas;
class SurfaceEyedropper;
class SurfaceIntake;
class SurfaceLayers;
class SurfacePlacement;
class SurfaceWidget;

// What the drawing surface shows: the paper laid out in its bounds, every pixel composed by Cairo
// into one view-sized surface at the display's pixel ratio within the damaged region only, the
// viewport's motion, and the reports of where the paper is and that it was shown. Main thread.
class SurfaceFrame {
  public:
    using PaperRendered =
        std::function<void(std::optional<QUuid> handoffID, std::optional<std::string> noteID,
                           int64_t revision, int64_t remoteRevision, QSizeF size, double scale)>;
    // Where the paper lies in the window, and that a paint showed it: the host's callbacks and the
    // handoff identifier a report carries, which it may set at any time.
    struct Reports {
        const std::function<void(QRectF)>& paperBoundsChanged;
        const PaperRendered& paperRendered;
        const std::optional<QUuid>& handoffID;
    };

    // What it composes: the committed content, the strokes forming in the intake's view, the
    // placement overlay and the eyedropper's loupe.
    SurfaceFrame(SurfaceWidget& widget, const SurfaceCanvas& canvas, SurfaceLayers& layers,
                 SurfaceIntake& intake, const SurfacePlacement& placement,
                 const SurfaceEyedropper& eyedropper, Reports reports);
    SurfaceFrame(const SurfaceFrame&) = delete;
    SurfaceFrame& operator=(const SurfaceFrame&) = delete;

    const PixelSurface* frame() const { return frame_ ? &*frame_ : nullptr; }
    bool viewportMoving() const { return viewportMoving_; }

    // Fits the paper to the bounds and reports where it lies in the window.
    void layoutPaper();
    void paint(QPaintEvent* event);
    // Forgets the viewport seen last and ends its motion.
    void resetViewport();
    // A new viewport is a motion, which ends once it rests.
    void noteViewport(const CanvasGeometry::Box& box);

  private:
    // What a paint showed, for the report that the paper was shown.
    struct Rendered {
        std::optional<QUuid> handoff;
        std::optional<std::string> noteID;
        int64_t revision = 0;
        int64_t remoteRevision = 0;
        QSizeF size;
        double scale = 1;
    };

    void compose(const QRect& device);
    void drawContent(DrawingContext& context);
    void endViewportMotion();
    void publishRender();

    SurfaceWidget& widget_;
    const SurfaceCanvas& canvas_;
    SurfaceLayers& layers_;
    SurfaceIntake& intake_;
    const SurfacePlacement& placement_;
    const SurfaceEyedropper& eyedropper_;
    Reports reports_;
    std::optional<PixelSurface> frame_;
    QImage frameImage_;
    std::optional<CanvasGeometry::Box> lastViewport_;
    bool viewportMoving_ = false;
    QTimer viewportTimer_;
    QRectF lastPublishedPaperFrame_;
    std::optional<Rendered> rendered_;
};

} // namespace orvi
