#pragma once

#include "Orvi/NewNote/PhotoFraming/BorderControlsModel.h"
#include "OrviCore/Canvas/PhotoCrop.h"
#include "OrviCore/Drawing/CanvasBackground.h"
#include "OrviCore/Drawing/ImageFrame.h"
#include "OrviCore/Render/PixelSurface.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>
#include <QRectF>
#include <QThreadPool>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

class ColourBook;

// Framing a stored photo before it is used: pan and pinch inside a canvas-shaped window, quarter
// turns and, for note backgrounds, a picture frame. It writes no file; `use` hands back the crop and
// the owner re-frames the stored photo with it. The photo is decoded and turned off the main thread
// once per turn count, and only the newest load, for the turns shown, ever appears. Main thread.
class PhotoFramingModel : public ObservableObject {
    Q_OBJECT
  public:
    using FrameStyle = RevisionWire::FrameStyle;

    struct Inputs {
        CanvasPhoto photo; // its pixel size before turns, both positive
        std::optional<std::filesystem::path> file;
        CanvasAspectRatio aspect{1, 1};
        bool borders = false;
        ColourBook* book = nullptr; // none: no custom colour
        bool fromCamera = false;
        // The Cancel button's label key where Cancel leads to no other photo; empty: the new note's,
        // whose Cancel goes back to taking or choosing one.
        std::string cancelLabel;
    };
    struct Actions {
        std::function<void()> cancel;
        std::function<void(PhotoCrop)> use;
    };

    static constexpr float initialBorderWidth = 0.05f;
    static constexpr uint32_t defaultBorder = 0xFFFFFFFF;

    // The pool outlives the model; the first load starts at once.
    PhotoFramingModel(Inputs inputs, Actions actions, QThreadPool& pool, QObject* parent = nullptr);
    ~PhotoFramingModel() override;

    const Inputs& inputs() const { return inputs_; }
    void setBusy(bool busy) { assign(busy_, busy); }
    void setError(std::optional<std::string> key) { assign(error_, std::move(key)); }
    bool busy() const { return busy_; }
    const std::optional<std::string>& error() const { return error_; }
    std::string cancelLabelKey() const {
        if (!inputs_.cancelLabel.empty()) {
            return inputs_.cancelLabel;
        }
        return inputs_.fromCamera ? "camera_retake" : "new_note_choose_photo";
    }

    int64_t quarterTurns() const { return quarterTurns_; }
    float zoom() const { return zoom_; }
    float centreX() const { return centreX_; }
    float centreY() const { return centreY_; }
    std::optional<ImageFrame> currentFrame() const;
    PhotoCrop currentCrop() const;
    BorderControlsModel borderControls() const;
    bool pickingColour() const { return pickingColour_; }
    // The decoded photo turned by the turns chosen now; none while that one is loading or failed.
    std::shared_ptr<const PixelSurface> shownImage() const;
    // Ends the photo's loading, waiting for it: for the view, which follows it, while it is whole.
    void endWork() { tasks_.end(); }

    // The largest canvas-shaped rectangle centred in an area of that size.
    static QRectF canvasRect(QSizeF area, CanvasAspectRatio aspect);

    // Gestures in the photo area of that size; a drag and a pinch may run together.
    void drag(QPointF translation, QSizeF area);
    void pinch(float magnification);
    void endGesture() { gestureStart_.reset(); }
    void rotate();

    void pickStyle(std::optional<FrameStyle> style);
    void pickColour(uint32_t colour) { assign(borderArgb_, std::optional(colour)); }
    void setBorderWidth(float width) { assign(borderWidth_, width); }
    void openCustomColour();
    void previewColour(uint32_t colour) { pickColour(colour); }
    void confirmColour(uint32_t colour);
    void closeColourPicker() { assign(pickingColour_, false); }

    // Nothing while the owner is busy.
    void use() const;
    void cancel() const;

  private:
    struct Start {
        float zoom, x, y;
    };
    struct Loaded {
        std::shared_ptr<const PixelSurface> image;
        int64_t turns;
    };

    PhotoCrop framing(float zoom, float x, float y, std::optional<ImageFrame> frame) const;
    Start gestureStart();
    QCoro::Task<> load();

    Inputs inputs_;
    Actions actions_;
    QThreadPool& pool_;
    bool busy_ = false;
    std::optional<std::string> error_;
    int64_t quarterTurns_ = 0;
    FrameStyle borderStyle_ = FrameStyle::plain;
    std::optional<uint32_t> borderArgb_;
    float borderWidth_ = initialBorderWidth;
    bool pickingColour_ = false;
    float zoom_ = 1;
    float centreX_ = 0.5f;
    float centreY_ = 0.5f;
    std::optional<Start> gestureStart_;
    std::optional<Loaded> loaded_;
    uint64_t loads_ = 0;
    TaskScope tasks_;
};

} // namespace orvi
