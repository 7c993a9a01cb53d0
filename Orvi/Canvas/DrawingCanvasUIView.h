#pragma once

#include "Orvi/Canvas/CanvasPlacing.h"
#include "Orvi/Canvas/CanvasTiles.h"
#include "Orvi/Canvas/FormingTail.h"
#include "Orvi/Canvas/PaperPainting.h"
#include "Orvi/Canvas/PlacementGesture.h"
#include "OrviCore/Canvas/CanvasTouches.h"
#include "OrviCore/Render/DrawingContext.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QPointingDevice;
class QTouchEvent;

namespace orvi {

class CanvasModel;
class PlacementHandleView;
class WordsInput;

// The widget on which a note is drawn, zoomed and arranged. Pen, touch and mouse become core touch
// samples for the model; every pixel of the note is composed by Cairo into one view-sized surface
// at the display's pixel ratio, which Qt shows without a copy. Committed content comes from a
// finished image (a stroke added is painted onto it alone), while zooming from tiles and the stale
// image. Main thread.
class DrawingCanvasUIView : public QWidget {
    Q_OBJECT
  public:
    // What the finished image was made for.
    struct FinishedKey {
        int64_t revision = 0;
        int64_t remoteRevision = 0;
        CanvasGeometry::Box box;
        QSize size;
        double scale = 1;
        std::optional<std::string> held;
        friend bool operator==(const FinishedKey&, const FinishedKey&) = default;
    };
    struct FinishedContent {
        Drawing drawing;
        std::shared_ptr<const PixelSurface> photo;
        std::set<std::string> pictures;
        friend bool operator==(const FinishedContent&, const FinishedContent&) = default;
    };
    struct AccessibilityKey {
        int64_t revision = 0;
        int64_t remoteRevision = 0;
        std::optional<Sticker> held;
        bool typing = false;
        friend bool operator==(const AccessibilityKey&, const AccessibilityKey&) = default;
    };
    struct Loupe {
        QPointF at;
        uint32_t argb;
        friend bool operator==(const Loupe&, const Loupe&) = default;
    };
    using PaperRendered =
        std::function<void(std::optional<QUuid> handoffID, std::optional<std::string> noteID,
                           int64_t revision, int64_t remoteRevision, QSizeF size, double scale)>;

    explicit DrawingCanvasUIView(QWidget* parent = nullptr);
    ~DrawingCanvasUIView() override;

    CanvasModel* model() const { return model_; }
    void setModel(CanvasModel* model) { model_ = model; }
    // The model's placing side; without one nothing is ever held.
    CanvasPlacing& placing() const { return *placing_; }
    void setPlacing(std::shared_ptr<CanvasPlacing> placing);

    std::function<void(uint32_t)> onSample;
    std::function<void()> onPickImage;
    std::function<void(QRectF)> onPaperBoundsChanged;
    PaperRendered onPaperRendered;
    std::optional<QUuid> handoffID;

    bool sampling() const { return sampling_; }
    // Switching clears the eyedropper's touch and loupe.
    void setSampling(bool sampling);
    bool inputBlocked() const { return inputBlocked_; }
    // Blocked input reaches neither drawing, the eyedropper nor placing; live touches are cancelled.
    void setInputBlocked(bool blocked);

    // Forgets the cache keys, the tiles, the accessibility key and the viewport.
    void resetCaches();
    // Brings redraw, accessibility, handles, keyboard focus and caret in line with the model.
    void syncTextInput();
    void updateAccessibility();
    // Copies text typed into the words input into the model when it differs.
    void flushTypedText();
    void layoutPlacementHandles();

    // The view rectangle that a change of the forming stroke can have touched.
    std::optional<QRectF> dirtyRect(const std::optional<FormingTail>& tail) const;
    // The opaque colour of the pixel under the point of an image at `scale` pixels a point.
    static std::optional<uint32_t> pixelARGB(const PixelSurface& image, double x, double y, double scale);

    // What the surface shows and holds, for its host and tests.
    const CanvasTouches& touches() const { return touches_; }
    const PixelSurface* frame() const { return frame_ ? &*frame_ : nullptr; }
    const PixelSurface* finishedImage() const { return finished_.get(); }
    const PixelSurface* overHeldImage() const { return overHeld_ ? &*overHeld_ : nullptr; }
    const std::optional<FinishedKey>& finishedKey() const { return finishedKey_; }
    const std::optional<Loupe>& loupe() const { return loupe_; }
    bool viewportMoving() const { return viewportMoving_; }
    bool settling() const { return settling_.has_value(); }
    bool snapping() const { return snapping_; }
    bool caretOn() const { return caretOn_; }
    bool typingTimerRunning() const { return caretTimer_.isActive(); }
    const std::optional<PlacementGesture>& placement() const { return placement_; }
    CanvasTiles& tiles() { return tiles_; }
    double displayScale() const;
    QRect lastInvalidated() const { return lastInvalidated_; }
    PlacementHandleView* turnHandle() const { return turnHandle_; }
    PlacementHandleView* removeHandle() const { return removeHandle_; }
    PlacementHandleView* stretchHandle() const { return stretchHandle_; }
    PlacementHandleView* lineStartHandle() const { return lineStartHandle_; }
    PlacementHandleView* lineEndHandle() const { return lineEndHandle_; }
    WordsInput* wordsInput() const { return wordsInput_; }

  protected:
    bool event(QEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // One point of a touch, tablet or mouse, as the intake sees it.
    struct Contact {
        int64_t id;
        QPointF at;
        double time; // seconds
        std::optional<float> pressure;
        bool pen;
    };
    // A live point: the device and its point id, for a fresh identity each time it goes down.
    using PointKey = std::pair<const QPointingDevice*, int64_t>;

    // Input (touch intake).
    int64_t touchID(const PointKey& key);
    Contact contact(const PointKey& key, QPointF at, double time, std::optional<float> pressure, bool pen);
    void touchesBegan(const std::vector<Contact>& contacts);
    void touchesMoved(const std::vector<Contact>& contacts);
    void touchesEnded(const std::vector<Contact>& contacts, bool cancelled);
    void beginDrawing(const std::vector<Contact>& contacts);
    void moveDrawing(const std::vector<Contact>& contacts);
    void endDrawing(const std::vector<Contact>& contacts, bool cancelled);
    void forget(const std::vector<Contact>& contacts);
    void cancelLiveTouches();
    void deliver(const CanvasTouches::Events& events);
    bool handleTouch(QTouchEvent* event);
    bool handleNativeGesture(QEvent* event);
    void viewTo(float scale, float panX, float panY);
    bool overHeld(QPointF at) const;
    std::optional<NormalizedPoint> normalized(QPointF at) const;

    // Placement gesture.
    void beginPlacement(const std::vector<Contact>& contacts);
    void movePlacement(const std::vector<Contact>& contacts);
    void endPlacement(const std::vector<Contact>& contacts, bool cancelled, double time);
    void placementTap(NormalizedPoint point);
    void setSnapping(bool snapping);

    // Layout and drawing.
    void layoutPaper();
    void compose(const QRect& region);
    void drawContent(DrawingContext& context);
    void noteViewport(const CanvasGeometry::Box& box);
    void endViewportMotion();
    void publishRender(uint64_t sequence, std::optional<QUuid> handoff, std::optional<std::string> noteID,
                       int64_t revision, int64_t remoteRevision, QSizeF size, double scale);
    void invalidate(const QRectF& rect);
    void invalidateAll();
    QSize pixelSize() const;
    QRectF bounds() const { return QRectF(rect()); }

    // Finished-image cache.
    FinishedKey makeFinishedKey(const CanvasGeometry::Box& box) const;
    FinishedContent currentContent() const;
    PaperContent paperContent(const Drawing& drawing) const;
    PaperPainting::Reaches reachesOf(const std::vector<Mark>& marks, const CanvasGeometry::Box& box);
    bool prepareFinished(const CanvasGeometry::Box& box);
    void refreshFinished(const CanvasGeometry::Box& box);
    void startSettling(const FinishedKey& key, const CanvasGeometry::Box& box);
    void cancelSettling();
    void applySettled(std::shared_ptr<PixelSurface> image, const FinishedKey& key, FinishedContent content);
    static const Stroke* appendedInk(const FinishedContent& from, const FinishedContent& to);
    std::optional<PixelSurface> paintFull(const Drawing& drawing, const CanvasGeometry::Box& box);
    std::optional<PixelSurface> renderOverHeld(const CanvasGeometry::Box& box);
    void drawUncached(DrawingContext& context, const CanvasGeometry::Box& box);
    CanvasTiles::TilePainter tilePainter(const CanvasTiles::Basis& basis);

    // Eyedropper, held object and overlay.
    void sampleColour(QPointF at);
    void drawLoupe(DrawingContext& context) const;
    void drawHeld(DrawingContext& context, const CanvasGeometry::Box& box) const;
    void drawPlacementOverlay(DrawingContext& context, bool heldDrawn, const CanvasGeometry::Box& box) const;
    void strokeStickerOutline(DrawingContext& context, const Sticker& sticker, bool selected,
                              const CanvasGeometry::Box& box) const;
    void wireHandles();
    void moveLineEnd(int end, QPointF to);

    QPointer<CanvasModel> model_;
    std::shared_ptr<CanvasPlacing> placing_;
    CanvasTouches touches_;
    std::map<PointKey, int64_t> touchIDs_;
    int64_t nextTouchID_ = 1;
    std::set<int64_t> palms_;
    std::set<int64_t> fingersDown_;
    std::map<int64_t, Contact> live_; // every point now down, for cancelling
    bool pencilDrawing_ = false;
    bool pencilDrew_ = false;
    bool inputBlocked_ = false;
    bool mouseDown_ = false;

    bool sampling_ = false;
    std::optional<int64_t> samplingTouch_;
    std::optional<Loupe> loupe_;

    std::optional<PlacementGesture> placement_;
    bool snapping_ = false;
    std::optional<std::pair<double, QPointF>> lastPlacementTap_;

    std::optional<PixelSurface> frame_;
    QImage frameImage_;
    std::shared_ptr<PixelSurface> finished_;
    std::optional<FinishedKey> finishedKey_;
    std::optional<FinishedContent> finishedContent_;
    std::optional<PixelSurface> overHeld_;
    struct Settling {
        FinishedKey key;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    std::optional<Settling> settling_;
    CanvasTiles tiles_;

    std::optional<CanvasGeometry::Box> lastViewport_;
    bool viewportMoving_ = false;
    QTimer viewportTimer_;
    QRectF lastPublishedPaperFrame_;
    uint64_t renderSequence_ = 0;
    QRect lastInvalidated_;

    bool caretOn_ = true;
    QTimer caretTimer_;
    std::optional<AccessibilityKey> accessibilityKey_;

    PlacementHandleView* turnHandle_;
    PlacementHandleView* removeHandle_;
    PlacementHandleView* stretchHandle_;
    PlacementHandleView* lineStartHandle_;
    PlacementHandleView* lineEndHandle_;
    WordsInput* wordsInput_;
};

} // namespace orvi
