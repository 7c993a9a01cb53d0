#pragma once

#include "Orvi/Tools/FanDrag.h"
#include "Orvi/Tools/RowMove.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvi {

// The tool fan's own state and the rules of its one drag gesture: the turn positions of the wheel,
// the palette rows and the fonts row (in items, growing freely, read modulo the count), the row
// move, and the drag under way. It knows nothing of widgets; the fan reads its model into a
// `Context` at every event and hands over what the drag asks of the model through `Actions`.
class FanGestures {
  public:
    static constexpr float wheelSpacing = 64;
    static constexpr int64_t wheelVisible = 5;
    static constexpr float turnThreshold = 10;
    static constexpr float flickThreshold = 56;
    static constexpr float rowHit = 24;
    static constexpr float wheelHit = 40;
    static constexpr int64_t fontCount = 15;
    // On a fan this narrow the palette slots and fonts have no room between their insets: neither
    // row turns.
    static constexpr float narrowest = 56;

    struct Context {
        float width = 0;
        RowLayout layout;
        int64_t wheelCount = 0;
        int64_t wheelIndex = 0; // of the current item
        int64_t paletteCount = 0;
        int64_t turnedPalette = 0;
        int64_t fontIndex = 0; // of the current font among the offered ones
        std::function<bool(FanRow)> sliderEnabled;
    };
    struct Actions {
        std::function<void(FanRow, float)> setSlider;
        std::function<void(int64_t font)> chooseFont;
        std::function<void(int64_t item)> selectWheelItem;
        std::function<void(int64_t palette)> turnPalette;
    };

    float wheel = 0;
    float paletteTurn = 0;
    float fontWheel = 0;
    RowMove rowMove;
    std::optional<FanDrag> drag;

    // At rest on the current item's rows, every row turned to what is in use.
    FanGestures(std::vector<FanRow> rows, int64_t wheelIndex, int64_t turnedPalette, int64_t fontIndex);

    // The first change of a drag: what it does, by where it began.
    FanDrag classify(const Context& context, float startX, float startY) const;
    // Every change: `x` the finger's position, `dx` its sideways travel since the start.
    void change(const Context& context, float startX, float startY, float x, float dx,
                const Actions& actions);
    // The drag's end: turning rows settle on whole positions and land on their item.
    void end(const Context& context, float dx, const Actions& actions);

    // The current text font changed: the fonts row turns to it the short way, unless the user is
    // turning it. True when `fontWheel` moved.
    bool fontChanged(int64_t fontIndex);
    // The current wheel item changed: the rows move to its rows from what shows at `now`, and the
    // wheel turns to it. True when `wheel` moved.
    bool wheelItemChanged(const std::vector<FanRow>& rows, int64_t wheelIndex, int64_t wheelCount,
                          RowMove::Clock::time_point now);

    // The least value of a slider: a stroke or a box never fades away entirely.
    static float sliderFloor(FanRow row);
    // The slider's value under a finger at `x` on a fan `width` wide, with the row's floor.
    static float sliderValue(FanRow row, float x, float width);
    // The distance between palette positions, and between fonts: none on a fan too narrow to turn.
    static std::optional<float> paletteSpacing(float width);
    static std::optional<float> fontSpacing(float width);
    // The wheel's buttons at turn `centre`: each item once, at its slot nearest the centre, so a
    // short wheel never shows an item twice.
    static std::vector<FanLayout::ToolSlot> wheelSlots(int64_t count, float centre);
    // The y of a row's centre line at x, and of the wheel's.
    static float rowY(const Context& context, FanRow row, float x);
    static float wheelY(const Context& context, float x);
};

} // namespace orvi
