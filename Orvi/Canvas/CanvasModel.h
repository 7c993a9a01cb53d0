#pragma once

#include "Orvi/App/Route.h"
#include "Orvi/Canvas/CanvasAuthor.h"
#include "Orvi/Canvas/CanvasDrafts.h"
#include "Orvi/Canvas/CanvasTarget.h"
#include "Orvi/Canvas/CanvasUsage.h"
#include "Orvi/Canvas/FillDiagnostic.h"
#include "Orvi/Canvas/FormingTail.h"
#include "Orvi/Canvas/NewNotePoster.h"
#include "Orvi/Canvas/NoteContributing.h"
#include "Orvi/Concurrency/TaskHandle.h"
#include "Orvi/Domain/Note.h"
#include "Orvi/Store/Preferences.h"
#include "Orvi/Store/StorageError.h"
#include "OrviCore/Canvas/CanvasTouches.h"
#include "OrviCore/Canvas/StrokeSmoother.h"
#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Drawing/DrawingDraft.h"
#include "OrviCore/Drawing/DrawingTool.h"
#include "OrviCore/Drawing/MarkOrder.h"
#include "OrviCore/Models/ToolWheelSelection.h"
#include "OrviCore/Models/WheelItem.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvi {

// The editing state of the one note open on the drawing screen: its draft with undo and redo, the
// tool and ink, the stroke being drawn, the opened note and the saves under way. Every edit builds a
// new draft; an equal one changes nothing. `changed` follows real changes only, but the counters
// (`revision`) and the per-tool maps always notify. Main thread.
class CanvasModel : public ObservableObject {
    Q_OBJECT
  public:
    // The services a canvas works with; any may be missing.
    struct Services {
        std::shared_ptr<CanvasDrafts> drafts;
        std::shared_ptr<NewNotePoster> poster;
        std::shared_ptr<NoteContributing> contributions;
        // Where "closing_assistance" is read; without it loop closing stays on.
        std::optional<Preferences> preferences;
        // Sleeps on the steady clock, for the hold-to-erase repeat; without it, a Qt timer.
        std::function<QCoro::Task<>(std::chrono::milliseconds)> sleep;
        // The lowest revision format a conversation accepts, none when unknown; only the fill's
        // diagnostic line reads it.
        std::function<QCoro::Task<std::optional<int64_t>>(std::string)> revisionFloor;
    };

    CanvasModel(CanvasAuthor author, CanvasTarget target, std::optional<NewNoteStart> start,
                Services services, QObject* parent = nullptr);

    // Identity and the draft.
    const CanvasAuthor& author() const { return author_; }
    const CanvasTarget& target() const { return target_; }
    std::string draftKey() const { return target_.draftKey(); }
    const DrawingDraft& draft() const { return draft_; }
    const MarkOrder& markOrder() const { return markOrder_; }
    int64_t revision() const { return revision_; }
    // Stores the draft when it differs from the current one, then counts a revision.
    void replaceDraft(DrawingDraft draft);

    // Tool and ink.
    const std::optional<BrushPreset>& brushPreset() const { return brushPreset_; }
    DrawingTool tool() const { return tool_; }
    const ToolWheelSelection& toolSelection() const { return toolSelection_; }
    const std::vector<BrushPreset>& brushPresets() const { return brushPresets_; }
    const std::vector<uint32_t>& glitterColors() const { return glitterColors_; }
    uint32_t colorARGB() const { return colorARGB_; }
    bool userChoseInk() const { return userChoseInk_; }
    float width() const { return width_; }
    float opacity() const { return opacity_; }
    const std::map<DrawingTool, float>& widthByTool() const { return widthByTool_; }
    const std::map<DrawingTool, float>& opacityByTool() const { return opacityByTool_; }
    void setBrushPresets(std::vector<BrushPreset> presets) { assign(brushPresets_, std::move(presets)); }
    void setGlitterColors(std::vector<uint32_t> colours) { assign(glitterColors_, std::move(colours)); }
    void setColorARGB(uint32_t argb) { assign(colorARGB_, argb); }
    void setWidth(float width) { assign(width_, width); }
    void setOpacity(float opacity) { assign(opacity_, opacity); }
    // The user's ink: from now on the paper no longer sets it; the eraser gives way to the brush.
    void chooseInk(uint32_t argb);
    // Adds the opaque colour to the glitter colours (at most five) or takes it out (never the last).
    void toggleGlitterColour(uint32_t argb);
    // The fan's sliders: a width from 0.004 to 0.18 of the paper, as the tool's brush paints it, and
    // an opacity from 0.03 to 1.
    void slideWidth(float fraction);
    void slideOpacity(float value);
    // The ink as strokes paint it: the colour with the opacity folded into its alpha.
    uint32_t inkARGB() const;
    void selectTool(DrawingTool tool);
    // Ignored when the recipe's base tool names no tool.
    void choosePreset(const BrushPreset& preset);
    std::vector<WheelItem> wheelItems() const;

    // The stroke in progress.
    bool drawingLine() const { return drawingLine_; }
    const std::string& inProgressID() const { return inProgressID_; }
    std::span<const NormalizedPoint> inProgress() const;
    const std::optional<Stroke>& formingStroke() const { return formingStroke_; }
    int64_t cancelledStrokes() const { return cancelledStrokes_; }
    float scale() const { return scale_; }
    float panX() const { return panX_; }
    float panY() const { return panY_; }
    float paperWidthPoints() const { return paperWidthPoints_; }
    void setPaperWidthPoints(float points) { assign(paperWidthPoints_, points); }
    // Applies a batch of the surface's input events in order.
    void handleInput(const std::vector<CanvasInputEvent>& events);
    // What to paint for the points so far; null while no stroke is drawn. Valid until the next input.
    const Stroke* strokeInProgress() const;
    std::optional<FormingTail> formingTail() const;
    std::optional<Rect> tailBounds(const std::string& id, int64_t from) const;

    // Erasing.
    const IdSet& uncovered() const { return uncovered_; }
    const std::optional<NormalizedPoint>& holdAnchor() const { return holdAnchor_; }
    const std::optional<NormalizedPoint>& lastErasePoint() const { return lastErasePoint_; }
    const std::shared_ptr<TaskHandle>& eraseHold() const { return eraseHold_; }

    // The fill tool.
    const std::shared_ptr<TaskHandle>& fillTask() const { return fillTask_; }
    bool fillFailed() const { return fillFailed_; }
    float fillTolerance() const { return fillTolerance_; }
    // Four screen points at the current zoom, as a fraction of the canvas width, once the paper's
    // width is known; the last tolerance before.
    float currentFillTolerance() const;
    // Floods a new region or recolours the mark under the tap; a tap while a fill runs is dropped.
    void fill(const NormalizedPoint& tap);

    // The object in hand.
    const std::optional<Sticker>& activeSticker() const { return activeSticker_; }

    // History and saving.
    void undo();
    void redo();
    void clear();
    bool canPost() const;
    // Writes the draft as it is now, after every earlier save; nothing before `loaded` or after `left`.
    void scheduleDraftSave();
    const std::shared_ptr<TaskHandle>& writes() const { return writes_; }
    const std::optional<StorageError>& saveError() const { return saveError_; }

    // Opening, posting and leaving.
    const std::optional<NewNoteFailure>& postFailure() const { return postFailure_; }
    // A real photo (not a rendered paper) under a note that has no posted revision yet: something to
    // send even with nothing drawn.
    bool photoNotYetPosted() const;
    // Hands a new note's drawing to the poster once the running fill and the last save are done;
    // answers the conversation that received it. A failure keeps the draft and saving resumes.
    QCoro::Task<std::optional<EntityID<ConversationKind>>> post();
    // Ends the canvas keeping the draft, after the running fill, with its last save written.
    QCoro::Task<> leaveKeepingDraft();
    // Ends the canvas throwing the user's pending marks away, and the stored draft with them.
    QCoro::Task<> discardAndLeave();
    const std::optional<NewNoteStart>& start() const { return start_; }
    // Reads the saved draft, else applies the start; once per canvas.
    QCoro::Task<> open();
    // A fresh draft on paper of the colour, while nothing is drawn.
    void startOnPlainPaper(uint32_t argb);
    // Unless the user chose an ink: white ink on dark paper, the dark ink elsewhere.
    void followPaperWithInk(double luminance);
    bool loaded() const { return loaded_; }
    bool left() const { return left_; }
    bool posting() const { return posting_; }
    bool choosingStart() const { return choosingStart_; }
    const std::optional<Note>& note() const { return note_; }

    CanvasUsage* usage() const { return usage_.get(); }
    void setUsage(std::shared_ptr<CanvasUsage> usage) { usage_ = std::move(usage); }

  private:
    struct FillSnapshot;
    // The conversation's floor, asked beside the fill and awaited only by its diagnostic line.
    struct FloorAnswer {
        std::shared_ptr<TaskHandle> lookup;
        std::optional<int64_t> floor;
    };

    // Which input took a touch's begin; its end and cancel go there too.
    enum class TouchOwner { none, ink, eraser };

    // A draft with nothing on the background: no marks, logs, live ids or sets.
    static DrawingDraft freshDraft(CanvasBackground background);
    void setDraft(DrawingDraft draft);
    void inkFollowsPaper();
    // Stores an edit's draft when it differs and counts a revision; answers whether it did.
    bool commitDraft(DrawingDraft draft);
    void countRevision();
    void count(std::string_view key) const;
    void undoOrRedo(DrawingDraft (DrawingDraft::*operation)() const, std::string_view key);
    static QCoro::Task<> writeDraft(std::shared_ptr<TaskHandle> previous,
                                    std::shared_ptr<CanvasDrafts> drafts, DrawingDraft draft, std::string key,
                                    QPointer<CanvasModel> model);

    // Fill.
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

    // Input.
    void handle(const CanvasInputEvent& event);
    bool blocked() const;
    void viewStep(const CanvasInputEvent::View& view);
    void inkBegin(const NormalizedPoint& point);
    void inkExtend(const std::vector<NormalizedPoint>& points);
    void inkCancel();
    void addPoints(std::span<const NormalizedPoint> points);
    void clearPoints();
    void eraseInput(const CanvasInputEvent& event);
    void eraseAt(const NormalizedPoint& point);
    void eraseStep(const NormalizedPoint& point, bool held);
    void armEraseHold(const NormalizedPoint& point);
    void stopEraseHold();
    bool eraserTouches(const Mark& mark, const NormalizedPoint& point, float radius) const;
    static QCoro::Task<> holdToErase(std::shared_ptr<const TaskHandle> handle, QPointer<CanvasModel> model);
    void finishStroke();
    void syncDrawingLine();
    std::optional<Stroke> makeStroke(std::vector<NormalizedPoint> points, const std::string& id) const;
    std::optional<Stroke> frozenStroke(std::vector<NormalizedPoint> points) const;

    const CanvasAuthor author_;
    const CanvasTarget target_;
    const std::optional<NewNoteStart> start_;
    const Services services_;

    DrawingDraft draft_;
    MarkOrder markOrder_;
    int64_t revision_ = 0;

    std::optional<BrushPreset> brushPreset_;
    DrawingTool tool_ = DrawingTool::brush;
    ToolWheelSelection toolSelection_ = ToolWheelSelection::defaultSelection();
    std::vector<BrushPreset> brushPresets_;
    std::vector<uint32_t> glitterColors_;
    std::optional<Stroke> formingStroke_;
    uint32_t colorARGB_ = 0xFF1B1B1F;
    bool userChoseInk_ = false;
    float width_ = 0.012F;
    float opacity_ = 1.0F;
    std::map<DrawingTool, float> widthByTool_;
    std::map<DrawingTool, float> opacityByTool_;

    // The stroke being drawn with its points so far, kept up to date a sample at a time: only the
    // points after the smoother's settled ones are copied again, so no sample copies the stroke.
    Stroke shown_;
    int64_t shownSettled_ = 0;
    int64_t invalidSettled_ = 0; // among the settled points
    mutable std::optional<Stroke> unfrozen_;
    bool drawingLine_ = false;
    std::optional<StrokeSmoother> smoother_;
    std::string inProgressID_;
    float scale_ = 1;
    float panX_ = 0;
    float panY_ = 0;
    int64_t cancelledStrokes_ = 0;
    float paperWidthPoints_ = 0;
    TouchOwner touchOwner_ = TouchOwner::none;

    IdSet uncovered_;
    std::optional<NormalizedPoint> holdAnchor_;
    std::optional<NormalizedPoint> lastErasePoint_;
    std::shared_ptr<TaskHandle> eraseHold_;

    std::shared_ptr<TaskHandle> fillTask_;
    bool fillFailed_ = false;
    float fillTolerance_ = 0.01F;

    std::optional<Sticker> activeSticker_;
    std::shared_ptr<CanvasUsage> usage_;

    bool choosingStart_ = false;
    bool posting_ = false;
    std::optional<NewNoteFailure> postFailure_;
    std::optional<Note> note_;
    bool loaded_ = false;
    std::optional<StorageError> saveError_;
    std::shared_ptr<TaskHandle> writes_;
    bool left_ = false;
};

} // namespace orvi
