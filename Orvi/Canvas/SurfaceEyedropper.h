#pragma once

#include "Orvi/Canvas/SurfaceContact.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QPointF>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvi {

class DrawingCanvasUIView;

// The drawing surface's eyedropper: while it samples, the first touch reads the colour under it from
// the finished image and shows it in a loupe, and lifting it reports the colour. Main thread.
class SurfaceEyedropper {
  public:
    struct Loupe {
        QPointF at;
        uint32_t argb;
        friend bool operator==(const Loupe&, const Loupe&) = default;
    };

    explicit SurfaceEyedropper(DrawingCanvasUIView& view) : view_(view) {}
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

    DrawingCanvasUIView& view_;
    bool sampling_ = false;
    std::optional<int64_t> samplingTouch_;
    std::optional<Loupe> loupe_;
};

} // namespace orvi
