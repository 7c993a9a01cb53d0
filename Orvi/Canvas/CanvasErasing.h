#pragma once

#include "Orvi/Canvas/CanvasPart.h"
#include "Orvi/Concurrency/TaskHandle.h"
#include "OrviCore/Canvas/CanvasTouches.h"
#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Drawing/NormalizedPoint.h"

#include <memory>
#include <optional>

namespace orvi {

// The eraser: a touch takes the topmost mark under it, the user's own out of the draft and a live
// peer's out of sight; holding still takes the next one down, again and again.
class CanvasErasing : public CanvasPart {
  public:
    explicit CanvasErasing(CanvasModel& model) : CanvasPart(model) {}

    const IdSet& uncovered() const { return uncovered_; }
    const std::optional<NormalizedPoint>& holdAnchor() const { return holdAnchor_; }
    const std::optional<NormalizedPoint>& lastErasePoint() const { return lastErasePoint_; }
    const std::shared_ptr<TaskHandle>& eraseHold() const { return eraseHold_; }
    void eraseInput(const CanvasInputEvent& event);

  private:
    void eraseAt(const NormalizedPoint& point);
    void eraseStep(const NormalizedPoint& point, bool held);
    void armEraseHold(const NormalizedPoint& point);
    void stopEraseHold();
    bool eraserTouches(const Mark& mark, const NormalizedPoint& point, float radius) const;
    static QCoro::Task<> holdToErase(std::shared_ptr<const TaskHandle> handle, QPointer<CanvasModel> model);

    IdSet uncovered_;
    std::optional<NormalizedPoint> holdAnchor_;
    std::optional<NormalizedPoint> lastErasePoint_;
    std::shared_ptr<TaskHandle> eraseHold_;
};

} // namespace orvi
