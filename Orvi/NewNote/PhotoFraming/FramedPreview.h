#pragma once

#include "OrviCore/Canvas/PhotoCrop.h"
#include "OrviCore/Drawing/ImageFrame.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QRectF>

#include <memory>
#include <optional>

namespace orvi {

// The framed photo of the framing screen: the crop's part of the photo in the box that its frame
// leaves in the window, and the frame around it. A drag moves only the photo, so what it leaves as
// it was is kept from one paint to the next: the photo as reduced for its size on the screen, and
// the surface of the window, drawn into again instead of made anew. The pixels are those of a
// paint from nothing. Main thread.
class FramedPreview {
  public:
    // The window at `window`, in units at `scale` device pixels a unit, on a surface of whole device
    // pixels that begins at `corner`: drawn there one to one, it needs no resample of its own. None
    // when its pixels cannot be had. It stays valid until the next paint.
    const PixelSurface* paint(const std::shared_ptr<const PixelSurface>& photo, const PhotoCrop& crop,
                              const ImageFrame& frame, QRectF window, double scale);
    // Where the surface of the window at `window` begins: the device pixel its corner lies in.
    static QPointF corner(QRectF window, double scale);

  private:
    // What drawing the photo `width` × `height` device pixels large draws from.
    const PixelSurface& reduced(const std::shared_ptr<const PixelSurface>& photo, double width,
                                double height);

    std::weak_ptr<const PixelSurface> reducedFrom_;
    int halvings_ = 0;
    std::optional<PixelSurface> reduced_;
    std::optional<PixelSurface> canvas_;
};

} // namespace orvi
