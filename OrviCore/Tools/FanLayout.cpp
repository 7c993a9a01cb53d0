#include "OrviCore/Tools/FanLayout.h"

#include <cmath>
#include <optional>

namespace orvi {

namespace {

struct RowTraits {
    float half;
    float topMargin;
    bool palette;
    bool slider;
};

RowTraits traits(FanRow row) {
    switch (row) {
    case FanRow::fonts:
    case FanRow::frameStyle:
    case FanRow::shapeKind:
    case FanRow::cutTool:
        return {35, 44, false, false};
    case FanRow::boxColour:
    case FanRow::textColour:
        return {29, 30, true, false};
    case FanRow::ink:
    case FanRow::borderColour:
        return {35, 30, true, false};
    case FanRow::size:
    case FanRow::opacity:
    case FanRow::boxOpacity:
    case FanRow::borderWidth:
    case FanRow::cornerRadius:
        break;
    }
    return {27, 30, false, true};
}

// The largest whole number not above `value`, when it fits comfortably in 64 bits.
std::optional<int64_t> wholeFloor(float value) {
    const float floored = std::floor(value);
    if (!std::isfinite(floored) || std::abs(floored) > 0x1p62f) {
        return std::nullopt;
    }
    return static_cast<int64_t>(floored);
}

int64_t wrapped(int64_t value, int64_t count) {
    const int64_t remainder = value % count;
    return remainder < 0 ? remainder + count : remainder;
}

} // namespace

float fanRow::half(FanRow row) {
    return traits(row).half;
}

float fanRow::topMargin(FanRow row) {
    return traits(row).topMargin;
}

bool fanRow::isPalette(FanRow row) {
    return traits(row).palette;
}

bool fanRow::isSlider(FanRow row) {
    return traits(row).slider;
}

std::vector<FanRow> fanRow::rows(const WheelItem& item) {
    const auto brushRows = [](DrawingTool tool) -> std::vector<FanRow> {
        if (tool == DrawingTool::fill) {
            return {FanRow::ink, FanRow::opacity};
        }
        if (tool == DrawingTool::eraser) {
            return {FanRow::size};
        }
        return {FanRow::ink, FanRow::size, FanRow::opacity};
    };
    if (const auto* brush = item.as<WheelItem::Brush>()) {
        return brushRows(brush->tool);
    }
    if (const auto* preset = item.as<WheelItem::Preset>()) {
        return brushRows(preset->preset.recipe.tool());
    }
    if (item.as<WheelItem::Write>()) {
        return {FanRow::fonts, FanRow::boxColour, FanRow::textColour, FanRow::boxOpacity};
    }
    if (item.as<WheelItem::Image>()) {
        return {FanRow::frameStyle, FanRow::borderColour, FanRow::borderWidth, FanRow::cornerRadius};
    }
    if (item.as<WheelItem::Sticker>()) {
        return {FanRow::borderColour, FanRow::borderWidth};
    }
    return {FanRow::shapeKind, FanRow::cornerRadius, FanRow::ink, FanRow::size, FanRow::opacity};
}

std::map<FanRow, float> FanLayout::apexes(std::span<const FanRow> rows) {
    std::map<FanRow, float> apex;
    float below = firstRowUp;
    for (size_t index = rows.size(); index-- > 0;) {
        if (index + 1 < rows.size()) {
            below += fanRow::half(rows[index + 1]) + fanRow::half(rows[index]);
        }
        apex[rows[index]] = below;
    }
    return apex;
}

float FanLayout::height(std::span<const FanRow> rows) {
    if (rows.empty()) {
        return firstRowUp;
    }
    return apexes(rows).at(rows.front()) + fanRow::topMargin(rows.front());
}

std::vector<FanLayout::ToolSlot> FanLayout::toolWindow(int64_t count, float centre, int64_t visible) {
    const auto f = wholeFloor(centre);
    if (count <= 0 || visible < 0 || !f) {
        return {};
    }
    const int64_t h = visible / 2;
    const float reach = static_cast<float>(h) + 0.5f;
    std::vector<ToolSlot> window;
    for (int64_t i = -(h + 1); i <= h + 1; ++i) {
        const float slot = (static_cast<float>(*f) - centre) + static_cast<float>(i);
        if (std::abs(slot) <= reach) {
            window.push_back({wrapped(*f + i, count), slot});
        }
    }
    return window;
}

int64_t FanLayout::settled(int64_t count, float centre) {
    const auto rounded = wholeFloor(centre + 0.5f);
    if (count <= 0 || !rounded) {
        return 0;
    }
    return wrapped(*rounded, count);
}

float FanLayout::nearestTurn(float current, int64_t index, int64_t count) {
    const auto r = wholeFloor(current + 0.5f);
    if (count <= 0 || !r) {
        return current;
    }
    int64_t d = index - wrapped(*r, count);
    const int64_t h = count / 2;
    if (d > h) {
        d -= count;
    }
    if (d < -h) {
        d += count;
    }
    return static_cast<float>(*r + d);
}

} // namespace orvi
