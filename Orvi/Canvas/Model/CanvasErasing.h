#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "OrviCore/Canvas/CanvasTouches.h"
#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace orvi {

class CanvasDocument;
class CanvasImages;
class CanvasLive;
class CanvasSetup;
class CanvasTools;

// The eraser: a touch takes the topmost mark under it, the user's own out of the draft and a live
// peer's out of sight; holding still takes the next one down, again and again.
class CanvasErasing : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        const CanvasTools& tools;
        const CanvasImages& images;
        CanvasLive& live;
    };

    explicit CanvasErasing(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    const IdSet& uncovered() const { return uncovered_; }
    const std::optional<NormalizedPoint>& holdAnchor() const { return holdAnchor_; }
    const std::optional<NormalizedPoint>& lastErasePoint() const { return lastErasePoint_; }
    // Whether a hold is armed, which holding still goes on erasing, one mark down after another.
    bool eraseHold() const { return eraseHeld_; }
    void eraseInput(const CanvasInputEvent& event);

    // Ends the part's work, waiting for it: for the model, while every part still stands.
    void endWork() { holds_.end(); }
    bool working() const { return !holds_.isIdle(); }

  private:
    void eraseAt(const NormalizedPoint& point);
    void eraseStep(const NormalizedPoint& point, bool held);
    void armEraseHold(const NormalizedPoint& point);
    void stopEraseHold();
    bool eraserTouches(const Mark& mark, const NormalizedPoint& point, float radius) const;
    QCoro::Task<> holdToErase(CancellationToken token);

    Uses uses_;
    IdSet uncovered_;
    std::optional<NormalizedPoint> holdAnchor_;
    std::optional<NormalizedPoint> lastErasePoint_;
    bool eraseHeld_ = false;
    // The hold's repeat, replaced when the hold moves or ends.
    TaskScope holds_;
};

} // namespace orvi
