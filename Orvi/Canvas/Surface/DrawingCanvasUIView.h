#pragma once

#include "Orvi/Canvas/Model/CanvasPlacing.h"
#include "Orvi/Canvas/Model/FormingTail.h"
#include "Orvi/Canvas/Surface/CanvasTiles.h"
#include "Orvi/Canvas/Surface/PlacementGesture.h"
#include "Orvi/Canvas/Surface/SurfaceAccessibility.h"
#include "Orvi/Canvas/Surface/SurfaceCanvas.h"
#include "Orvi/Canvas/Surface/SurfaceEyedropper.h"
#include "Orvi/Canvas/Surface/SurfaceFrame.h"
#include "Orvi/Canvas/Surface/SurfaceHandles.h"
#include "Orvi/Canvas/Surface/SurfaceIntake.h"
#include "Orvi/Canvas/Surface/SurfaceLayers.h"
#include "Orvi/Canvas/Surface/SurfacePlacement.h"
#include "Orvi/Canvas/Surface/SurfaceRouter.h"
#include "Orvi/Canvas/Surface/SurfaceWidget.h"
#include "OrviCore/Canvas/CanvasTouches.h"
#include "OrviCore/Render/PixelSurface.h"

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
#include <vector>

namespace orvi {

class CanvasModel;
class PlacementHandleView;
class WordsInput;

// The widget on which a note is drawn, zoomed and arranged, wired to one canvas model; its host
// sets its callbacks and modes and brings it in line after every change of the model. A composition
// of parts, each with its own concern and state and each given, when made, what it works with. The
// intake turns pen, touch and mouse into contacts, which the surface routes to the eyedropper, the
// placement gesture or drawing, whose core touch samples go to the model; the layers keep the
// committed content (a finished image, a stroke added painted onto it alone, tiles while zooming);
// the frame composes every pixel with Cairo into one view-sized surface at the display's pixel
// ratio; placement draws the held object and its overlay, the handles sit around it, and
// accessibility tells what the note holds. Main thread.
class DrawingCanvasUIView : public QWidget, private SurfaceRouter {
    Q_OBJECT
  public:
    using FinishedKey = SurfaceLayers::FinishedKey;
    using FinishedContent = SurfaceLayers::FinishedContent;
    using AccessibilityKey = SurfaceAccessibility::Key;
    using Loupe = SurfaceEyedropper::Loupe;
    using PaperRendered = SurfaceFrame::PaperRendered;

    // Without a placing side of its own, the model's.
    explicit DrawingCanvasUIView(CanvasModel* model = nullptr,
                                 std::shared_ptr<CanvasPlacing> placing = nullptr, QWidget* parent = nullptr);
    ~DrawingCanvasUIView() override;

    CanvasModel* model() const { return canvas_.model(); }
    // Another model, with its placing side (the model's own without one), drops every cache of the
    // surface; the same one keeps them.
    void setModel(CanvasModel* model, std::shared_ptr<CanvasPlacing> placing = nullptr);
    CanvasPlacing& placing() const { return canvas_.placing(); }

    std::function<void(uint32_t)> onSample;
    std::function<void()> onPickImage;
    std::function<void(QRectF)> onPaperBoundsChanged;
    PaperRendered onPaperRendered;
    std::optional<QUuid> handoffID;

    bool sampling() const { return eyedropper_.sampling(); }
    // Switching clears the eyedropper's touch and loupe.
    void setSampling(bool sampling) { eyedropper_.setSampling(sampling); }
    bool inputBlocked() const { return intake_.blocked(); }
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
    double displayScale() const { return widget_.displayScale(); }
    QRect lastInvalidated() const { return widget_.lastInvalidated(); }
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
    // The router: touches go to the eyedropper while it samples, to the placement gesture while one
    // runs or something is held or placed, and to drawing otherwise.
    void touchesBegan(const std::vector<SurfaceContact>& contacts) override;
    void touchesMoved(const std::vector<SurfaceContact>& contacts) override;
    void touchesEnded(const std::vector<SurfaceContact>& contacts, bool cancelled) override;
    void inputTaken(bool viewChanged, bool heldChanged, std::optional<QRectF> dirty) override;
    void heldTransformed() override { syncTextInput(); }

    // Each part is given what it uses: the canvas, the widget and the parts made before it; the
    // intake sends what it takes through this surface's routing.
    SurfaceCanvas canvas_;
    SurfaceWidget widget_{*this};
    SurfaceLayers layers_{widget_, canvas_};
    SurfaceIntake intake_{widget_, canvas_, *this};
    SurfaceAccessibility accessibility_{widget_, canvas_};
    SurfaceHandles handles_{widget_, canvas_, intake_, accessibility_};
    SurfaceEyedropper eyedropper_{widget_, canvas_, layers_, intake_, onSample};
    SurfacePlacement placement_{widget_, canvas_, intake_, handles_, onPickImage};
    SurfaceFrame frame_{widget_,
                        canvas_,
                        layers_,
                        intake_,
                        placement_,
                        eyedropper_,
                        {onPaperBoundsChanged, onPaperRendered, handoffID}};
};

} // namespace orvi
