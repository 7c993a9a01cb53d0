#pragma once

#include "Orvi/Canvas/CanvasPart.h"
#include "Orvi/Canvas/FillDiagnostic.h"
#include "Orvi/Concurrency/TaskHandle.h"
#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/StyleEdit.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The fill tool: floods a new region or recolours the mark under the tap, off the main thread, one
// fill at a time.
class CanvasFill : public CanvasPart {
  public:
    explicit CanvasFill(CanvasModel& model) : CanvasPart(model) {}

    const std::shared_ptr<TaskHandle>& fillTask() const { return fillTask_; }
    bool fillFailed() const { return fillFailed_; }
    void dismissFillFailed() { assign(fillFailed_, false); }
    float fillTolerance() const { return fillTolerance_; }
    // Four screen points at the current zoom, as a fraction of the canvas width, once the paper's
    // width is known; the last tolerance before.
    float currentFillTolerance() const;
    // Floods a new region or recolours the mark under the tap; a tap while a fill runs is dropped.
    void fill(const NormalizedPoint& tap);

  private:
    struct FillSnapshot;
    // The conversation's floor, asked beside the fill and awaited only by its diagnostic line.
    struct FloorAnswer {
        std::shared_ptr<TaskHandle> lookup;
        std::optional<int64_t> floor;
    };

    std::shared_ptr<FloorAnswer> askFloor() const;
    static QCoro::Task<> runFill(std::shared_ptr<const TaskHandle> handle, QPointer<CanvasModel> model,
                                 std::shared_ptr<const FillSnapshot> request,
                                 std::shared_ptr<FloorAnswer> floor);
    void applyRecolor(const std::string& id, uint32_t from, uint32_t to, const IdSet& pendingEditable,
                      const std::shared_ptr<FloorAnswer>& floor);
    void applyRecolorMany(const std::vector<std::string>& ids, uint32_t from, uint32_t to,
                          const IdSet& pendingEditable, const std::shared_ptr<FloorAnswer>& floor);
    std::optional<StyleEdit> styleEdit(const std::string& targetID, uint32_t argb) const;
    void finishFill(const TaskHandle& handle);
    static QCoro::Task<> logFill(std::shared_ptr<FloorAnswer> floor, FillDiagnostic line);

    std::shared_ptr<TaskHandle> fillTask_;
    bool fillFailed_ = false;
    float fillTolerance_ = 0.01F;
};

} // namespace orvi
