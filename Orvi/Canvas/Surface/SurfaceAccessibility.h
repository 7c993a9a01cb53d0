#pragma once

#include "OrviCore/Drawing/Sticker.h"

#include <cstdint>
#include <optional>

namespace orvi {

class SurfaceCanvas;
class SurfaceWidget;

// What assistive technologies are told about the note on the drawing surface: how many strokes it
// holds and the words, pictures and fills on it, told again only when what it is made of changes.
class SurfaceAccessibility {
  public:
    struct Key {
        int64_t revision = 0;
        int64_t remoteRevision = 0;
        std::optional<Sticker> held;
        bool typing = false;
        friend bool operator==(const Key&, const Key&) = default;
    };

    SurfaceAccessibility(SurfaceWidget& widget, const SurfaceCanvas& canvas)
        : widget_(widget), canvas_(canvas) {}
    SurfaceAccessibility(const SurfaceAccessibility&) = delete;
    SurfaceAccessibility& operator=(const SurfaceAccessibility&) = delete;

    void update();
    void reset() { key_.reset(); }

  private:
    SurfaceWidget& widget_;
    const SurfaceCanvas& canvas_;
    std::optional<Key> key_;
};

} // namespace orvi
