#pragma once

#include "Orvi/NewNote/StickerStudio/CutTouchMachine.h"
#include "OrviCore/Fill/StickerCutMask.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvi {

class StickerLibraryStore;

// The cut-out editor's state and rules: a photo at most 1024 pixels a side with its keep-or-cut
// mask, the outline, erase and restore tools, the automatic cut, zoom and pan with two fingers,
// quarter turns, the preview rendered off the main thread one at a time, and saving the trimmed
// cut-out as PNG into the library before it goes to `done`. Work it started runs to its end after
// the screen has gone, but its results reach only a screen that still exists, and a cancelled
// screen calls no `done`. Main thread.
class StickerCutScreenModel : public ObservableObject {
    Q_OBJECT
  public:
    enum class CutMode { outline, erase, restore };
    using Phase = CutTouchMachine::Phase;
    using Point = StickerCutMask::Point;

    struct Inputs {
        std::vector<uint8_t> data;
        StickerLibraryStore* library = nullptr; // outlives the model; none keeps nothing
        std::function<void(std::vector<uint8_t>)> done;
        std::function<void()> cancel;
    };

    static constexpr double initialRadius = 0.035;
    static constexpr double maxZoom = 8;
    static constexpr double framePadding = 16;

    // The pool outlives the model.
    StickerCutScreenModel(Inputs inputs, QThreadPool& pool, QObject* parent = nullptr);

    bool hasLibrary() const { return inputs_.library != nullptr; }
    const std::optional<StickerCutMask>& mask() const { return mask_; }
    const std::shared_ptr<const PixelSurface>& original() const { return original_; }
    const std::shared_ptr<const PixelSurface>& preview() const { return preview_; }
    CutMode mode() const { return mode_; }
    bool previewing() const { return previewing_; }
    double radius() const { return radius_; }
    float brushSize() const { return float((radius_ - 0.01) / 0.09); }
    double zoom() const { return zoom_; }
    QSizeF pan() const { return pan_; }
    const std::vector<Point>& points() const { return points_; }
    const std::optional<QPointF>& cursor() const { return cursor_; }
    bool stroking() const { return stroking_; }
    bool showsHint() const { return !started_; }
    bool busy() const { return busy_; }
    bool saving() const { return saving_; }
    bool failed() const { return failed_; }
    bool ready() const { return !busy_ && mask_.has_value(); }
    bool canUndo() const { return ready() && mask_->canUndo(); }
    bool canRedo() const { return ready() && mask_->canRedo(); }

    // Runs once, when the screen first shows.
    QCoro::Task<> loadPicture();
    QRectF pictureFrame(QSizeF canvas) const;
    // The outline in canvas points.
    std::vector<QPointF> outlineInCanvas(QSizeF canvas) const;

    void handleStroke(Phase phase, QPointF at, QSizeF canvas);
    void handlePinch(double scale, double dx, double dy, QPointF centre, QSizeF canvas);

    void undo();
    void redo();
    void clear();
    void choose(CutMode mode) { assign(mode_, mode); }
    void setBrushSize(float value) { assign(radius_, double(value) * 0.09 + 0.01); }
    void togglePreview() { assign(previewing_, !previewing_); }
    void rotatePicture();
    void startAutomaticCut();
    void save();
    // The band's back button; a save still running keeps its sticker but hands it to no one.
    void cancel();
    // Ends the work this started, waiting for it: for the screen, which follows it, while it is whole.
    void endWork() { tasks_.end(); }

  private:
    void changeMask(const std::function<void(StickerCutMask&)>& change);
    Point maskPoint(QPointF at, const QRectF& frame) const;
    void brush(Point to, QPointF touch);
    void resetStroke();
    void redrawPreview();
    QCoro::Task<> renderPreview();
    QCoro::Task<> cutAutomatically();
    QCoro::Task<> saveCutOut();
    // The hint goes for good with the first stroke or the first change that can be undone.
    void noteStarted();

    Inputs inputs_;
    QThreadPool& pool_;
    std::optional<StickerCutMask> mask_;
    std::shared_ptr<const PixelSurface> original_;
    std::shared_ptr<const PixelSurface> preview_;
    CutMode mode_ = CutMode::outline;
    bool previewing_ = false;
    double radius_ = initialRadius;
    double zoom_ = 1;
    QSizeF pan_{0, 0};
    std::vector<Point> points_;
    std::optional<Point> previous_;
    bool stroking_ = false;
    bool started_ = false;
    std::optional<QPointF> cursor_;
    bool busy_ = false;
    bool saving_ = false;
    bool failed_ = false;
    bool drawing_ = false;
    bool drawAgain_ = false;
    bool loading_ = false;
    bool cancelled_ = false;
    TaskScope tasks_;
};

} // namespace orvi
