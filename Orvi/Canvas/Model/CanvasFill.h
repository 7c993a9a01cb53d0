#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "Orvi/Canvas/Model/FillDiagnostic.h"
#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/DraftEdit.h"
#include "OrviCore/Drawing/Mark.h"
#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Drawing/StyleEdit.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

class CanvasDocument;
class CanvasImages;
class CanvasLive;
class CanvasOpening;
class CanvasSetup;
class CanvasTools;
class CanvasView;

// The fill tool: floods a new region or recolours the mark under the tap, off the main thread, one
// fill at a time. While it is chosen, the walls of what a tap would flood are drawn ahead of the tap.
class CanvasFill : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        CanvasDocument& document;
        const CanvasSetup& setup;
        const CanvasView& view;
        const CanvasTools& tools;
        const CanvasImages& images;
        const CanvasLive& live;
        const CanvasOpening& opening;
    };

    explicit CanvasFill(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    // A fill runs; it ends with its edit, or with nothing once it is cancelled.
    bool filling() const { return filling_; }
    // Resumes once no fill runs (at once when none does).
    auto fillEnded() { return fills_.idle(); }
    // Stops the running fill, which then edits nothing.
    void cancelFill() { fills_.cancelAll(); }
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
    // How many drawings of walls ahead of a tap were started: none before the tool is first chosen.
    int64_t warmings() const { return warmings_; }
    // Resumes once no drawing of walls runs (at once when none does).
    auto wallsWarmed() { return warming_.idle(); }

    // Ends the part's work, waiting for it: for the model, while every part still stands.
    void endWork();
    bool working() const { return !fills_.isIdle() || !warming_.isIdle() || !logs_.isIdle(); }

  private:
    struct FillSnapshot;
    // The conversation's floor, asked beside the fill and awaited only by its diagnostic line.
    struct FloorAnswer {
        std::optional<int64_t> floor;
        bool known = false;
        std::vector<std::coroutine_handle<>> lines;
        // Resumes once the floor is known (at once when it is), as the answer comes.
        auto answered() {
            struct Awaiter {
                FloorAnswer& answer;
                bool await_ready() const { return answer.known; }
                void await_suspend(std::coroutine_handle<> line) { answer.lines.push_back(line); }
                void await_resume() const {}
            };
            return Awaiter{*this};
        }
    };

    std::shared_ptr<FloorAnswer> askFloor();
    // The user's visible marks and, over them, the peers' lines as the surface shows them.
    std::vector<Mark> marksToFill() const;
    static QCoro::Task<> lookUpFloor(std::shared_ptr<FloorAnswer> answer,
                                     std::function<QCoro::Task<std::optional<int64_t>>(std::string)> lookup,
                                     std::optional<std::string> conversationID);
    static QCoro::Task<> warm(std::vector<Mark> marks, CanvasAspectRatio aspectRatio,
                              CancellationToken token);
    QCoro::Task<> runFill(std::shared_ptr<const FillSnapshot> request, std::shared_ptr<FloorAnswer> floor,
                          CancellationToken token);
    void applyRecolor(const std::string& id, uint32_t from, uint32_t to, const IdSet& pendingEditable,
                      const std::shared_ptr<FloorAnswer>& floor);
    void applyRecolorMany(const std::vector<std::string>& ids, uint32_t from, uint32_t to,
                          const IdSet& pendingEditable, const std::shared_ptr<FloorAnswer>& floor);
    std::optional<StyleEdit> styleEdit(const std::string& targetID, uint32_t argb) const;
    void finishFill();
    static QCoro::Task<> logFill(std::shared_ptr<FloorAnswer> floor, FillDiagnostic line);
    void log(std::shared_ptr<FloorAnswer> floor, FillDiagnostic line);

    Uses uses_;
    bool filling_ = false;
    bool fillFailed_ = false;
    float fillTolerance_ = 0.01F;
    int64_t warmings_ = 0;
    // What the last drawing of walls draws the walls of.
    std::vector<Mark> warmedMarks_;
    CanvasAspectRatio warmedAspectRatio_;
    // The running fill, cancelled when the canvas is thrown away.
    TaskScope fills_;
    // The drawing of walls, replaced when the marks change.
    TaskScope warming_;
    // The floors asked and the diagnostic lines, each waiting for its floor.
    TaskScope logs_;
};

} // namespace orvi
