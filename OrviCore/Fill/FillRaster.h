#pragma once

#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Fill/FillTargeting.h"
#include "OrviCore/Render/Pictures.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviCore/Wire/FillRasterSize.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

// The fill engine's raster: a grid whose long side is 1536 cells, shaped like the canvas, and the
// operation that turns one tap of the fill tool into a change of the note.
namespace orvi::FillRaster {

// The widest gap in a wall that a fill under the lines bridges, as a share of the long edge.
inline constexpr float gapToleranceFraction = 0.002f;

// What a tap of the fill tool changes.
class RegionResult {
  public:
    static RegionResult created(Fill fill) { return RegionResult(std::move(fill)); }
    static RegionResult recolor(std::string id) { return RegionResult(Recolor{std::move(id)}); }
    // 2 to 32 strokes, in mark order.
    static RegionResult recolorMany(std::vector<std::string> ids) { return RegionResult(std::move(ids)); }
    // Cancelled, nothing to fill, or a raster that could not be made.
    static RegionResult unchanged() { return RegionResult(Unchanged{}); }

    // The payload of the case, or null for another case.
    const Fill* created() const { return std::get_if<Fill>(&value_); }
    const std::string* recolor() const {
        const auto* payload = std::get_if<Recolor>(&value_);
        return payload ? &payload->id : nullptr;
    }
    const std::vector<std::string>* recolorMany() const {
        return std::get_if<std::vector<std::string>>(&value_);
    }
    bool isUnchanged() const { return std::holds_alternative<Unchanged>(value_); }

    friend bool operator==(const RegionResult&, const RegionResult&) = default;

  private:
    struct Recolor {
        std::string id;
        friend bool operator==(const Recolor&, const Recolor&) = default;
    };
    struct Unchanged {
        friend bool operator==(Unchanged, Unchanged) = default;
    };
    using Value = std::variant<Fill, Recolor, std::vector<std::string>, Unchanged>;
    explicit RegionResult(Value value) : value_(std::move(value)) {}

    Value value_;
};

// One tap of the fill tool on a note.
struct FillRequest {
    CanvasAspectRatio aspectRatio;
    NormalizedPoint tap; // only x and y are read
    uint32_t colorARGB = 0xFF000000;
    // Copied into a created fill.
    std::string fillID;
    std::string authorUserID;
    std::string authorDeviceID;
    uint32_t paperARGB = 0xFFFFFFFF;
    std::shared_ptr<const PixelSurface> backgroundImage; // the note's photo, drawn under the marks
    FillTarget target = FillTarget::newRegion();         // what targeting made of the tap
    float fingerRadius = 0;                              // in canvas widths
    std::optional<std::set<std::string>> editableIDs;    // none: every stroke may be recoloured
};

// Renders the note and its walls into a raster of `size`, floods it from the tap and decides whether
// the tap recolours marks or makes a new fill. Stickers whose picture is missing from `pictures`
// are not drawn. Polls `cancelled` between the expensive steps and inside the floods; a cancelled
// tap changes nothing.
RegionResult operation(const std::vector<Mark>& marks, const Pictures& pictures, const FillRequest& request,
                       const Cancelled& cancelled = neverCancelled);
// The same on a raster of another size; small rasters keep scenes readable.
RegionResult operation(const std::vector<Mark>& marks, const Pictures& pictures, const FillRequest& request,
                       Size raster, const Cancelled& cancelled = neverCancelled);

// Draws the note's walls and works out their rooms as a tap on it would, into the wall memory, so
// that the note's first tap finds them ready: the fill tool does it when it is chosen. A tap that
// comes meanwhile waits for them. Polls `cancelled`; cancelled, it keeps no walls half drawn. Whether
// walls are ready: false when cancelled, or when the note has none.
bool prepareWalls(const std::vector<Mark>& marks, CanvasAspectRatio aspectRatio,
                  const Cancelled& cancelled = neverCancelled);
// The same for a raster of another size.
bool prepareWalls(const std::vector<Mark>& marks, Size raster, const Cancelled& cancelled = neverCancelled);

} // namespace orvi::FillRaster
