#pragma once

#include "Orvi/Canvas/CanvasPart.h"
#include "Orvi/Canvas/FillDiagnostic.h"
#include "Orvi/Concurrency/TaskHandle.h"
#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/StyleEdit.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The fill tool: floods a new region or recolours the mark under the tap, off the main thread, one
// fill at a time. While it is chosen, the walls of what a tap would flood are drawn ahead of the tap.
class CanvasFill : public CanvasPart {
  public:
    explicit CanvasFill(CanvasModel& model) : CanvasPart(model) {}
    ~CanvasFill();

    const std::shared_ptr<TaskHandle>& fillTask() const { return fillTask_; }
    bool fillFailed() const { return fillFailed_; }
    void dismissFillFailed() { assign(fillFailed_, false); }
    float fillTolerance() const { return fillTolerance_; }
    // Four screen points at the current zoom, as a fraction of the canvas width, once the paper's
    // width is known; the last tolerance before.
    float currentFillTolerance() const;
    // Floods a new region or recolours the mark under the tap; a tap while a fill runs is dropped.
    void fill(const NormalizedPoint& tap);
    // While the fill tool is chosen, draws the walls of the marks a tap would flood, and their rooms,
    // off the main thread, again whenever those marks change, so that the first tap finds them ready
    // (drawing them is most of a tap's work). The model calls it after each of its changes.
    void warmWalls();
    // The last drawing of walls ahead of a tap, running or ended; none before the tool is first chosen.
    const std::shared_ptr<TaskHandle>& warming() const { return warming_; }

  private:
    struct FillSnapshot;
    // The conversation's floor, asked beside the fill and awaited only by its diagnostic line.
    struct FloorAnswer {
        std::shared_ptr<TaskHandle> lookup;
        std::optional<int64_t> floor;
    };

    std::shared_ptr<FloorAnswer> askFloor() const;
    // The user's visible marks and, over them, the peers' lines as the surface shows them.
    std::vector<Mark> marksToFill() const;
    static QCoro::Task<> warm(std::shared_ptr<const TaskHandle> handle, std::vector<Mark> marks,
                              CanvasAspectRatio aspectRatio);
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
    void log(std::shared_ptr<FloorAnswer> floor, FillDiagnostic line);

    std::shared_ptr<TaskHandle> fillTask_;
    bool fillFailed_ = false;
    float fillTolerance_ = 0.01F;
    std::shared_ptr<TaskHandle> warming_;
    // What `warming_` draws the walls of.
    std::vector<Mark> warmedMarks_;
    CanvasAspectRatio warmedAspectRatio_;
    // The diagnostic lines, each waiting for its floor.
    TaskScope logs_;
};

} // namespace orvi
