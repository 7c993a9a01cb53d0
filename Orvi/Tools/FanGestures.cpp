#include "Orvi/Tools/FanGestures.h"

#include "Orvi/Tools/FanPanelLayout.h"
#include "OrviCore/Tools/ArcGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvi {

namespace {

constexpr float wheelArcRadius = 2;
constexpr float paletteInset = 28;
constexpr int64_t paletteSlots = 10;
constexpr float fontInset = 24;
constexpr int64_t fontGaps = 8;
constexpr float rowTakesPart = 0.5f;

} // namespace

float FanGestures::sliderFloor(FanRow row) {
    return row == FanRow::opacity || row == FanRow::boxOpacity ? 0.03f : 0;
}

FanGestures::FanGestures(std::vector<FanRow> rows, int64_t wheelIndex, int64_t turnedPalette,
                         int64_t fontIndex)
    : wheel(float(wheelIndex)), paletteTurn(float(turnedPalette)), fontWheel(float(fontIndex)),
      rowMove(RowMove::atRest(rows)) {}

float FanGestures::rowY(const Context& context, FanRow row, float x) {
    const ArcGeometry arc(context.width);
    return arc.y(context.layout.height - context.layout.apexOf(row), x);
}

float FanGestures::wheelY(const Context& context, float x) {
    const ArcGeometry arc(context.width, wheelArcRadius * context.width);
    return arc.y(context.layout.height - FanLayout::toolsUp, x);
}

FanDrag FanGestures::classify(const Context& context, float startX, float startY) const {
    std::optional<FanRow> slider;
    float sliderDistance = std::numeric_limits<float>::infinity();
    bool paletteHit = false;
    std::optional<float> fontsDistance;
    for (FanRow row : fanRow::allCases) {
        if (context.layout.alphaOf(row) <= rowTakesPart) {
            continue;
        }
        const float distance = std::abs(startY - rowY(context, row, startX));
        if (fanRow::isSlider(row) && distance < sliderDistance) {
            slider = row;
            sliderDistance = distance;
        }
        paletteHit = paletteHit || (fanRow::isPalette(row) && distance < rowHit);
        if (row == FanRow::fonts) {
            fontsDistance = distance;
        }
    }
    if (fontsDistance && *fontsDistance < rowHit) {
        return {FanDrag::Fonts{fontWheel}};
    }
    if (paletteHit) {
        return context.paletteCount >= 2 ? FanDrag{FanDrag::Palette{paletteTurn}}
                                         : FanDrag{FanDrag::Ignored{}};
    }
    if (slider && sliderDistance <= fanRow::half(*slider) - 3) {
        const bool enabled = !context.sliderEnabled || context.sliderEnabled(*slider);
        return enabled ? FanDrag{FanDrag::Slider{*slider}} : FanDrag{FanDrag::Ignored{}};
    }
    // An empty wheel has nothing to turn.
    if (context.wheelCount > 0 && std::abs(startY - wheelY(context, startX)) < wheelHit) {
        return {FanDrag::Wheel{wheel}};
    }
    return {FanDrag::Ignored{}};
}

float FanGestures::sliderValue(FanRow row, float x, float width) {
    const float floor = sliderFloor(row);
    return floor + arcSlider::value(x, width) * (1 - floor);
}

std::optional<float> FanGestures::paletteSpacing(float width) {
    if (width <= narrowest) {
        return std::nullopt;
    }
    return (width - 2 * paletteInset) / float(paletteSlots);
}

std::optional<float> FanGestures::fontSpacing(float width) {
    if (width <= narrowest) {
        return std::nullopt;
    }
    return (width - 2 * fontInset) / float(fontGaps);
}

void FanGestures::change(const Context& context, float startX, float startY, float x, float dx,
                         const Actions& actions) {
    if (!drag) {
        drag = classify(context, startX, startY);
    }
    const bool moved = std::abs(dx) > turnThreshold;
    if (const auto* slider = drag->as<FanDrag::Slider>()) {
        if (actions.setSlider) {
            actions.setSlider(slider->row, sliderValue(slider->row, x, context.width));
        }
    } else if (const auto* turn = drag->as<FanDrag::Wheel>()) {
        if (turn->turning || moved) {
            wheel = turn->from - dx / wheelSpacing;
            drag = FanDrag{FanDrag::Wheel{turn->from, true}};
        }
    } else if (const auto* turn = drag->as<FanDrag::Palette>()) {
        const auto spacing = paletteSpacing(context.width);
        if (spacing && (turn->turning || moved)) {
            paletteTurn = turn->from - dx / (float(paletteSlots) * *spacing);
            drag = FanDrag{FanDrag::Palette{turn->from, true}};
        }
    } else if (const auto* turn = drag->as<FanDrag::Fonts>()) {
        const auto spacing = fontSpacing(context.width);
        if (spacing && (turn->turning || moved)) {
            fontWheel = turn->from - dx / *spacing;
            drag = FanDrag{FanDrag::Fonts{turn->from, true}};
            // The font changes live as each one passes the middle.
            const int64_t font = FanLayout::settled(fontCount, fontWheel);
            if (font != context.fontIndex && actions.chooseFont) {
                actions.chooseFont(font);
            }
        }
    }
}

void FanGestures::end(const Context& context, float dx, const Actions& actions) {
    const auto finished = std::exchange(drag, std::nullopt);
    if (!finished) {
        return;
    }
    if (const auto* turn = finished->as<FanDrag::Palette>(); turn && turn->turning) {
        const float landing = dx < -flickThreshold  ? std::ceil(paletteTurn)
                              : dx > flickThreshold ? std::floor(paletteTurn)
                                                    : std::floor(paletteTurn + 0.5f);
        const int64_t count = context.paletteCount;
        if (count > 0) {
            const int64_t palette = ((int64_t(landing) % count) + count) % count;
            if (palette != context.turnedPalette && actions.turnPalette) {
                actions.turnPalette(palette);
            }
        }
        paletteTurn = landing;
    } else if (const auto* turn = finished->as<FanDrag::Fonts>(); turn && turn->turning) {
        const int64_t font = FanLayout::settled(fontCount, fontWheel);
        fontWheel = std::round(fontWheel);
        if (actions.chooseFont) {
            actions.chooseFont(font);
        }
    } else if (const auto* turn = finished->as<FanDrag::Wheel>();
               turn && turn->turning && context.wheelCount > 0) {
        const int64_t item = FanLayout::settled(context.wheelCount, wheel);
        wheel = std::round(wheel);
        if (item != context.wheelIndex && actions.selectWheelItem) {
            actions.selectWheelItem(item);
        }
    }
}

bool FanGestures::fontChanged(int64_t fontIndex) {
    if (const auto* turn = drag ? drag->as<FanDrag::Fonts>() : nullptr; turn && turn->turning) {
        return false;
    }
    const float turn = FanLayout::nearestTurn(fontWheel, fontIndex, fontCount);
    return std::exchange(fontWheel, turn) != turn;
}

bool FanGestures::wheelItemChanged(const std::vector<FanRow>& rows, int64_t wheelIndex, int64_t wheelCount,
                                   RowMove::Clock::time_point now) {
    if (rows != rowMove.target) {
        rowMove = RowMove{.from = rowMove.layout(now, false), .target = rows, .started = now};
    }
    const float turn = FanLayout::nearestTurn(wheel, wheelIndex, wheelCount);
    return std::exchange(wheel, turn) != turn;
}

std::vector<FanLayout::ToolSlot> FanGestures::wheelSlots(int64_t count, float centre) {
    std::vector<FanLayout::ToolSlot> slots;
    for (const auto& entry : FanLayout::toolWindow(count, centre, wheelVisible)) {
        const auto same = std::find_if(slots.begin(), slots.end(), [&](const FanLayout::ToolSlot& kept) {
            return kept.index == entry.index;
        });
        if (same == slots.end()) {
            slots.push_back(entry);
        } else if (std::abs(entry.slot) < std::abs(same->slot)) {
            *same = entry;
        }
    }
    return slots;
}

} // namespace orvi
