#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Canvas/Model/FormingTail.h"
#include "OrviCore/Canvas/StrokeSmoother.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/Stroke.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvi {

class CanvasDocument;
class CanvasSetup;
class CanvasSharing;
class CanvasTools;
class CanvasView;

// The stroke being drawn: its points as the smoother settles them, the attributes frozen at the
// touch-down, and the finished stroke going into the draft.
class CanvasInk : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        const CanvasView& view;
        const CanvasTools& tools;
        CanvasSharing& sharing;
    };

    explicit CanvasInk(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    bool drawingLine() const { return drawingLine_; }
    const std::string& inProgressID() const { return inProgressID_; }
    std::span<const NormalizedPoint> inProgress() const;
    const std::optional<Stroke>& formingStroke() const { return formingStroke_; }
    int64_t cancelledStrokes() const { return cancelledStrokes_; }
    // What to paint for the points so far; null while no stroke is drawn. Valid until the next input.
    const Stroke* strokeInProgress() const;
    std::optional<FormingTail> formingTail() const;
    std::optional<Rect> tailBounds(const std::string& id, int64_t from) const;
    // The stroke the finished points make, as the draft would keep it.
    std::optional<Stroke> frozenStroke(std::vector<NormalizedPoint> points) const;
    // The points of the stroke being drawn that the smoother settled, of `count` so far.
    int64_t settledPoints(int64_t count) const;

    void inkBegin(const NormalizedPoint& point);
    void inkExtend(const std::vector<NormalizedPoint>& points);
    void inkCancel();
    void finishStroke();
    void clearPoints();
    void resetSmoother();
    void syncDrawingLine();

  private:
    void addPoints(std::span<const NormalizedPoint> points);
    std::optional<Stroke> makeStroke(std::vector<NormalizedPoint> points, const std::string& id) const;

    Uses uses_;
    std::optional<Stroke> formingStroke_;
    // The stroke being drawn with its points so far, kept up to date a sample at a time: only the
    // points after the smoother's settled ones are copied again, so no sample copies the stroke.
    Stroke shown_;
    int64_t shownSettled_ = 0;
    int64_t invalidSettled_ = 0; // among the settled points
    mutable std::optional<Stroke> unfrozen_;
    bool drawingLine_ = false;
    std::optional<StrokeSmoother> smoother_;
    std::string inProgressID_;
    int64_t cancelledStrokes_ = 0;
};

} // namespace orvi
