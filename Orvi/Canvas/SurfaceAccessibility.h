#pragma once

#include "OrviCore/Drawing/Sticker.h"

#include <cstdint>
#include <optional>

namespace orvi {

class DrawingCanvasUIView;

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

    explicit SurfaceAccessibility(DrawingCanvasUIView& view) : view_(view) {}
    SurfaceAccessibility(const SurfaceAccessibility&) = delete;
    SurfaceAccessibility& operator=(const SurfaceAccessibility&) = delete;

    void update();
    void reset() { key_.reset(); }

  private:
    DrawingCanvasUIView& view_;
    std::optional<Key> key_;
};

} // namespace orvi
