#pragma once

#include "Orvi/Canvas/Surface/SurfaceContact.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvi {

class SurfaceCanvas;
class SurfaceIntake;
class SurfaceLayers;
class SurfaceWidget;

// The drawing surface's eyedropper: while it samples, the first touch reads the colour under it from
// the finished image and shows it in a loupe, and lifting it reports the colour. Main thread.
class SurfaceEyedropper {
  public:
    struct Loupe {
        QPointF at;
        uint32_t argb;
        friend bool operator==(const Loupe&, const Loupe&) = default;
    };

    // It reads the layers' finished image where the intake's view shows it, and reports a colour to
    // the host's callback, which the host may set at any time.
    SurfaceEyedropper(SurfaceWidget& widget, const SurfaceCanvas& canvas, SurfaceLayers& layers,
                      const SurfaceIntake& intake, const std::function<void(uint32_t)>& onSample)
        : widget_(widget), canvas_(canvas), layers_(layers), intake_(intake), onSample_(onSample) {}
    SurfaceEyedropper(const SurfaceEyedropper&) = delete;
    SurfaceEyedropper& operator=(const SurfaceEyedropper&) = delete;

    bool sampling() const { return sampling_; }
    // Switching clears the touch and the loupe.
    void setSampling(bool sampling);
    const std::optional<Loupe>& loupe() const { return loupe_; }

    void began(const std::vector<SurfaceContact>& contacts);
    void moved(const std::vector<SurfaceContact>& contacts);
    void ended(const std::vector<SurfaceContact>& contacts, bool cancelled);
    void drawLoupe(DrawingContext& context) const;

    // The opaque colour of the pixel under the point of an image at `scale` pixels a point.
    static std::optional<uint32_t> pixelARGB(const PixelSurface& image, double x, double y, double scale);

  private:
    void sampleColour(QPointF at);

    SurfaceWidget& widget_;
    const SurfaceCanvas& canvas_;
    SurfaceLayers& layers_;
    const SurfaceIntake& intake_;
    const std::function<void(uint32_t)>& onSample_;
    bool sampling_ = false;
    std::optional<int64_t> samplingTouch_;
    std::optional<Loupe> loupe_;
};

} // namespace orvi
