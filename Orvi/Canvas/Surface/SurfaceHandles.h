#pragma once

#include <QPointF>
#include <QTimer>

namespace orvi {

class PlacementHandleView;
class SurfaceAccessibility;
class SurfaceCanvas;
class SurfaceIntake;
class SurfaceWidget;
class WordsInput;

// The drawing surface's handles on the object in hand and its hidden words input: the five handle
// views it places around the held object and wires to the model, the text typed into the text box,
// and the caret's blink. The views are the surface's children. Main thread.
class SurfaceHandles {
  public:
    // The handles sit in the intake's view of the paper; a change tells assistive technologies.
    SurfaceHandles(SurfaceWidget& widget, const SurfaceCanvas& canvas, const SurfaceIntake& intake,
                   SurfaceAccessibility& accessibility);
    SurfaceHandles(const SurfaceHandles&) = delete;
    SurfaceHandles& operator=(const SurfaceHandles&) = delete;

    PlacementHandleView* turnHandle() const { return turnHandle_; }
    PlacementHandleView* removeHandle() const { return removeHandle_; }
    PlacementHandleView* stretchHandle() const { return stretchHandle_; }
    PlacementHandleView* lineStartHandle() const { return lineStartHandle_; }
    PlacementHandleView* lineEndHandle() const { return lineEndHandle_; }
    WordsInput* wordsInput() const { return wordsInput_; }
    bool caretOn() const { return caretOn_; }
    bool typingTimerRunning() const { return caretTimer_.isActive(); }

    // Brings the handles, keyboard focus and caret in line with the model.
    void syncTextInput();
    // Copies text typed into the words input into the model when it differs.
    void flushTypedText();
    void layoutPlacementHandles();

  private:
    void wireHandles();
    void moveLineEnd(int end, QPointF to);

    SurfaceWidget& widget_;
    const SurfaceCanvas& canvas_;
    const SurfaceIntake& intake_;
    SurfaceAccessibility& accessibility_;
    PlacementHandleView* turnHandle_;
    PlacementHandleView* removeHandle_;
    PlacementHandleView* stretchHandle_;
    PlacementHandleView* lineStartHandle_;
    PlacementHandleView* lineEndHandle_;
    WordsInput* wordsInput_;
    bool caretOn_ = true;
    QTimer caretTimer_;
};

} // namespace orvi
