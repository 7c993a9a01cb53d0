#pragma once

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Tools/ColourBook.h"
#include "Orvi/Tools/FanGestures.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

namespace orvi {

class FanSliderLayer;

// The dome-shaped tool chooser over the lower part of the drawing screen: the turnable tool wheel
// at its foot and, above it, the rows of the current tool (palettes, sliders, fonts, frame styles,
// shapes), which glide and fade to the new tool's rows when the tool changes. One drag anywhere on
// the dome moves a slider or turns a row; taps go to the buttons themselves. Touches outside the
// dome reach the canvas. Identifier "canvas.fan". Main thread.
class ToolFan : public QWidget {
    Q_OBJECT
  public:
    using Clock = RowMove::Clock;

    // `now` paces the row moves and springs; tests pass a clock of their own.
    ToolFan(CanvasModel& model, ColourBook& book, std::function<void()> close,
            std::function<void(ColourTarget)> moreColours, QWidget* parent = nullptr,
            std::function<Clock::time_point()> now = Clock::now);
    ~ToolFan() override;

    // The index of the model's current item on its wheel; 0 when it is not there.
    static int64_t currentWheelIndex(const CanvasModel& model);
    void selectWheelItem(const WheelItem& item);

    float sliderValue(FanRow row) const;
    bool sliderEnabled(FanRow row) const;
    void setSlider(FanRow row, float value);
    // An assistive technology's step, within the slider's floor and 1; nothing while disabled.
    void adjustSlider(FanRow row, bool up);
    static constexpr float accessibilityStep = 0.05f;
    // The colours the sliders fill with.
    uint32_t inkColour() const { return model_.tools().colorARGB(); }
    std::optional<uint32_t> boxColour() const { return model_.text().currentTextStyle().backgroundARGB; }
    std::optional<uint32_t> borderColour() const { return model_.images().currentImageFrame().argb; }

    const FanGestures& gestures() const { return gestures_; }
    // The turns as drawn now: the gesture's, or on their spring's way to them.
    float shownTurn(FanRow row) const;
    float shownWheel() const;
    RowLayout layout() const;
    // Moves the fan's clock on by hand: frames of a row move or a spring.
    void tick();

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Over the wheel, a notch of the mouse wheel (or as much of a touchpad's scroll) turns it one tool.
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // What the fan's child views show of the model; a change that leaves it alone (a slider step)
    // repaints only the slider layers.
    struct Shown {
        std::vector<WheelItem> items;
        WheelItem item;
        DrawingTool tool;
        uint32_t ink;
        std::vector<uint32_t> glitter;
        TextWriting text;
        ImageFrame frame;
        ShapeKind shape;
        std::vector<FramePreset> presets;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    struct Spring {
        float from;
        float to;
        Clock::time_point started;
    };
    enum class Turning { wheel, palette, fonts };
    // A child view and how it follows the rows as they move.
    struct Placed {
        QWidget* child;
        std::function<void(const RowLayout&)> follow;
    };
    // The rows that have views: those shown, and the sliders that take part.
    struct Built {
        std::vector<FanRow> rows;
        std::vector<FanRow> sliders;
        friend bool operator==(const Built&, const Built&) = default;
    };

    FanGestures::Context context() const;
    FanGestures::Actions actions();
    void modelChanged();
    void press(QPointF position);
    void move(QPointF position);
    void release(QPointF position);
    // Starts the re-centring spring of a turn that just settled, or jumps under reduce motion.
    void settle(Turning turning, float from);
    void animate();
    void rebuild();
    static Built builtOf(const RowLayout& layout, double width);
    // A frame of a row move that shows the same views: each only moves and fades.
    void followRows();
    // The fan's height and touch outline for the rows as they stand.
    void fitDome(const RowLayout& layout);
    Shown shownOf() const;
    void updateSliders();
    void buildWheel(const RowLayout& layout);
    void buildPaletteRow(FanRow row, const RowLayout& layout);
    void buildFonts(const RowLayout& layout);
    void buildFrameStyles(const RowLayout& layout);
    void buildShapes(const RowLayout& layout);
    void buildSliderElements(const RowLayout& layout);
    // Places a child centred at x on a row's arc, faded with the row, following the drag.
    void place(QWidget* child, FanRow row, float x, const RowLayout& layout, double opacity = 1);
    void adopt(QWidget* child, std::function<void(const RowLayout&)> follow, const RowLayout& layout);
    float shown(Turning turning) const;

    CanvasModel& model_;
    ColourBook& book_;
    std::function<void()> close_;
    std::function<void(ColourTarget)> moreColours_;
    std::function<Clock::time_point()> now_;
    FanGestures gestures_;
    std::map<Turning, Spring> springs_;
    std::optional<QPointF> dragStart_;
    // The mouse wheel's travel short of a whole notch, in eighths of a degree.
    int wheelTravel_ = 0;
    WheelItem lastItem_;
    RevisionWire::TextFont lastFont_;
    QTimer frames_;
    FanSliderLayer* sliders_ = nullptr;
    std::vector<Placed> children_;
    std::optional<Built> built_;
    std::map<FanRow, QWidget*> sliderElements_;
    std::optional<Shown> shown_;
};

} // namespace orvi
