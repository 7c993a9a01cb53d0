#pragma once

#include "Orvi/Canvas/CanvasPlacing.h"
#include "Orvi/Canvas/CanvasTiles.h"
#include "Orvi/Canvas/FormingTail.h"
#include "Orvi/Canvas/PlacementGesture.h"
#include "Orvi/Canvas/SurfaceAccessibility.h"
#include "Orvi/Canvas/SurfaceEyedropper.h"
#include "Orvi/Canvas/SurfaceFrame.h"
#include "Orvi/Canvas/SurfaceHandles.h"
#include "Orvi/Canvas/SurfaceIntake.h"
#include "Orvi/Canvas/SurfaceLayers.h"
#include "Orvi/Canvas/SurfacePlacement.h"
#include "OrviCore/Canvas/CanvasTouches.h"
#include "OrviCore/Render/PixelSurface.h"

#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

class CanvasModel;
class PlacementHandleView;
class WordsInput;

// The widget on which a note is drawn, zoomed and arranged: a composition of parts, each with its
// own concern and state. The intake turns pen, touch and mouse into core touch samples for the model,
// the eyedropper or the placement gesture; the layers keep the committed content (a finished image, a
// stroke added painted onto it alone, tiles while zooming); the frame composes every pixel with
// Cairo into one view-sized surface at the display's pixel ratio; placement draws the held object
// and its overlay, the handles sit around it, and accessibility tells what the note holds. Main
// thread.
class DrawingCanvasUIView : public QWidget {
    Q_OBJECT
  public:
    using FinishedKey = SurfaceLayers::FinishedKey;
    using FinishedContent = SurfaceLayers::FinishedContent;
    using AccessibilityKey = SurfaceAccessibility::Key;
    using Loupe = SurfaceEyedropper::Loupe;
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

    bool sampling() const { return eyedropper_.sampling(); }
    // Switching clears the eyedropper's touch and loupe.
    void setSampling(bool sampling) { eyedropper_.setSampling(sampling); }
    bool inputBlocked() const { return inputBlocked_; }
    // Blocked input reaches neither drawing, the eyedropper nor placing; live touches are cancelled.
    void setInputBlocked(bool blocked);

    // Forgets the cache keys, the tiles, the accessibility key and the viewport.
    void resetCaches();
    // Brings redraw, accessibility, handles, keyboard focus and caret in line with the model.
    void syncTextInput() { handles_.syncTextInput(); }
    void updateAccessibility() { accessibility_.update(); }
    // Copies text typed into the words input into the model when it differs.
    void flushTypedText() { handles_.flushTypedText(); }
    void layoutPlacementHandles() { handles_.layoutPlacementHandles(); }

    // The view rectangle that a change of the forming stroke can have touched.
    std::optional<QRectF> dirtyRect(const std::optional<FormingTail>& tail) const {
        return intake_.dirtyRect(tail);
    }
    // The opaque colour of the pixel under the point of an image at `scale` pixels a point.
    static std::optional<uint32_t> pixelARGB(const PixelSurface& image, double x, double y, double scale) {
        return SurfaceEyedropper::pixelARGB(image, x, y, scale);
    }

    // What the surface shows and holds, for its host and tests.
    const CanvasTouches& touches() const { return intake_.touches(); }
    const PixelSurface* frame() const { return frame_.frame(); }
    const PixelSurface* finishedImage() const { return layers_.finishedImage(); }
    const PixelSurface* overHeldImage() const { return layers_.overHeldImage(); }
    const std::optional<FinishedKey>& finishedKey() const { return layers_.finishedKey(); }
    const std::optional<Loupe>& loupe() const { return eyedropper_.loupe(); }
    bool viewportMoving() const { return frame_.viewportMoving(); }
    bool settling() const { return layers_.settling(); }
    bool snapping() const { return placement_.snapping(); }
    bool caretOn() const { return handles_.caretOn(); }
    bool typingTimerRunning() const { return handles_.typingTimerRunning(); }
    const std::optional<PlacementGesture>& placement() const { return placement_.gesture(); }
    CanvasTiles& tiles() { return layers_.tiles(); }
    double displayScale() const;
    QRect lastInvalidated() const { return lastInvalidated_; }
    PlacementHandleView* turnHandle() const { return handles_.turnHandle(); }
    PlacementHandleView* removeHandle() const { return handles_.removeHandle(); }
    PlacementHandleView* stretchHandle() const { return handles_.stretchHandle(); }
    PlacementHandleView* lineStartHandle() const { return handles_.lineStartHandle(); }
    PlacementHandleView* lineEndHandle() const { return handles_.lineEndHandle(); }
    WordsInput* wordsInput() const { return handles_.wordsInput(); }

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
    // What every part shares: the model and its placing side, the redraw of a region and the sizes.
    void invalidate(const QRectF& rect);
    void invalidateAll();
    QSize pixelSize() const;
    QRectF bounds() const { return QRectF(rect()); }

    QPointer<CanvasModel> model_;
    std::shared_ptr<CanvasPlacing> placing_;
    bool inputBlocked_ = false;
    QRect lastInvalidated_;

    SurfaceLayers layers_{*this};
    SurfaceFrame frame_{*this};
    SurfaceIntake intake_{*this};
    SurfaceEyedropper eyedropper_{*this};
    SurfacePlacement placement_{*this};
    SurfaceHandles handles_{*this};
    SurfaceAccessibility accessibility_{*this};

    friend class SurfaceAccessibility;
    friend class SurfaceEyedropper;
    friend class SurfaceFrame;
    friend class SurfaceHandles;
    friend class SurfaceIntake;
    friend class SurfaceLayers;
    friend class SurfacePlacement;
};

} // namespace orvi
