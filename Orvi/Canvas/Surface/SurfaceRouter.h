#pragma once

#include "Orvi/Canvas/Surface/SurfaceContact.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace orvi {

// Where the drawing surface's intake sends what it took: the surface routes touches to the
// eyedropper, the placement gesture or drawing, and redraws what the model's answer to them changed.
// Main thread.
class SurfaceRouter {
  public:
    virtual void touchesBegan(const std::vector<SurfaceContact>& contacts) = 0;
    virtual void touchesMoved(const std::vector<SurfaceContact>& contacts) = 0;
    virtual void touchesEnded(const std::vector<SurfaceContact>& contacts, bool cancelled) = 0;
    // The model took input: whether it moved the view or changed the object in hand, and the view
    // rectangle its forming stroke alone changed in, when that is all it changed.
    virtual void inputTaken(bool viewChanged, bool heldChanged, std::optional<QRectF> dirty) = 0;
    // The wheel or the trackpad turned or scaled the object in hand.
    virtual void heldTransformed() = 0;

  protected:
    ~SurfaceRouter() = default;
};

} // namespace orvi
