#pragma once

#include "OrviCore/Drawing/Mark.h"

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace orvi {

// What a tap of the fill tool means, judged from the marks alone.
class FillTarget {
  public:
    // The mark to recolour and its colour after restyles.
    struct Recolour {
        std::string id;
        uint32_t currentARGB;
        friend bool operator==(const Recolour&, const Recolour&) = default;
    };
    enum class Kind { stroke, fill, newRegion, noTarget, ambiguous };

    static FillTarget stroke(std::string id, uint32_t currentARGB) {
        return FillTarget(StrokeCase{{std::move(id), currentARGB}});
    }
    static FillTarget fill(std::string id, uint32_t currentARGB) {
        return FillTarget(FillCase{{std::move(id), currentARGB}});
    }
    static FillTarget newRegion() { return FillTarget(Kind::newRegion); }
    static FillTarget noTarget() { return FillTarget(Kind::noTarget); }
    // For callers' own use; targeting never answers it.
    static FillTarget ambiguous() { return FillTarget(Kind::ambiguous); }

    Kind kind() const;
    // The payload of the case, or null for another case.
    const Recolour* stroke() const;
    const Recolour* fill() const;

    friend bool operator==(const FillTarget&, const FillTarget&) = default;

  private:
    struct StrokeCase {
        Recolour target;
        friend bool operator==(const StrokeCase&, const StrokeCase&) = default;
    };
    struct FillCase {
        Recolour target;
        friend bool operator==(const FillCase&, const FillCase&) = default;
    };
    using Value = std::variant<StrokeCase, FillCase, Kind>;
    explicit FillTarget(Value value) : value_(std::move(value)) {}

    Value value_;
};

namespace FillTargeting {

using Editable = std::function<bool(const std::string& markID)>;
using ImageCovers = std::function<bool(const Sticker&, const NormalizedPoint&)>;

// Walks the marks from the newest and lets the first one that claims the tap decide. Distances are
// in canvas-width units; `fingerTolerance` at or below 0 turns the near-miss pass off. Without
// `imageCovers` a sticker covers the tap inside its own rectangle. `editable` is asked once, for the
// deciding mark.
FillTarget target(const std::vector<Mark>& marks, const NormalizedPoint& tap, CanvasAspectRatio aspectRatio,
                  float fingerTolerance, const Editable& editable, const ImageCovers& imageCovers = {});

// The fills with a painted cell within `radius` cells of the tap, newest first, each id once. A
// non-finite tap or a negative radius finds none.
std::vector<Fill> fillsNear(const std::vector<Mark>& marks, const NormalizedPoint& tap, int64_t radius);

} // namespace FillTargeting

} // namespace orvi
