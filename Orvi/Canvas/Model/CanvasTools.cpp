#include "Orvi/Canvas/Model/CanvasTools.h"

#include "Orvi/Canvas/Model/CanvasHand.h"
#include "Orvi/Canvas/Model/CanvasImages.h"
#include "Orvi/Canvas/Model/CanvasSetup.h"
#include "Orvi/Canvas/Model/CanvasShapes.h"
#include "Orvi/Canvas/Model/CanvasWriting.h"
#include "OrviCore/Colour/CanvasPalette.h"
#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Usage/UsageKeys.h"
#include <algorithm>
#include <cctype>
#include <cmath>

namespace orvi {

uint32_t CanvasTools::inkARGB() const {
    auto alpha = static_cast<float>(colorARGB_ >> 24) * opacity_ + 0.5F;
    auto byte = static_cast<uint32_t>(std::clamp(std::floor(alpha), 0.0F, 255.0F));
    return (byte << 24) | (colorARGB_ & 0x00FFFFFF);
}

namespace {

constexpr size_t mostGlitterColours = 5;
constexpr float faintestOpacity = 0.03F;

} // namespace

void CanvasTools::chooseInk(uint32_t argb) {
    Q_ASSERT(onCanvasThread());
    assign(userChoseInk_, true);
    assign(colorARGB_, argb);
    if (tool_ == DrawingTool::eraser) {
        selectTool(DrawingTool::brush);
    }
    restyleHeldShape(inkARGB(), std::nullopt);
}

void CanvasTools::restyleHeldShape(std::optional<uint32_t> argb, std::optional<float> line) {
    if (uses_.hand.activeSticker() && uses_.hand.activeSticker()->shape) {
        uses_.hand.reshapeHeld(
            uses_.hand.activeSticker()->shape->replacing(std::nullopt, argb, line, std::nullopt));
    }
}

void CanvasTools::toggleGlitterColour(uint32_t argb) {
    Q_ASSERT(onCanvasThread());
    auto colours = glitterColors_.empty() ? std::vector<uint32_t>{colorARGB_ | 0xFF000000} : glitterColors_;
    auto opaque = argb | 0xFF000000;
    auto found = std::ranges::find(colours, opaque);
    if (found != colours.end()) {
        if (colours.size() >= 2) {
            colours.erase(found);
        }
    } else if (colours.size() < mostGlitterColours) {
        colours.push_back(opaque);
    }
    assign(glitterColors_, std::move(colours));
    assign(userChoseInk_, true);
}

void CanvasTools::slideWidth(float fraction) {
    Q_ASSERT(onCanvasThread());
    assign(width_, CanvasPalette::widthAt(tool_, fraction));
    restyleHeldShape(std::nullopt, std::clamp(width_ * Brushes::current(tool_).widthFactor, 0.001F, 0.3F));
}

void CanvasTools::slideOpacity(float value) {
    Q_ASSERT(onCanvasThread());
    assign(opacity_, value <= faintestOpacity ? faintestOpacity : std::min(value, 1.0F));
    restyleHeldShape(inkARGB(), std::nullopt);
}

void CanvasTools::selectTool(DrawingTool tool) {
    Q_ASSERT(onCanvasThread());
    assign(brushPreset_, std::nullopt);
    uses_.text.leaveTextTool();
    uses_.images.leavePictureTool();
    uses_.shapes.leaveShapeTool();
    widthByTool_[tool_] = width_;
    notifyChanged();
    opacityByTool_[tool_] = opacity_;
    notifyChanged();
    assign(tool_, tool);
    if (tool == DrawingTool::glitter && glitterColors_.empty()) {
        assign(glitterColors_, std::vector<uint32_t>{colorARGB_ | 0xFF000000});
    }
    const auto& brush = Brushes::current(tool);
    auto width = widthByTool_.find(tool);
    assign(width_, width != widthByTool_.end() ? width->second : brush.defaultWidth);
    auto opacity = opacityByTool_.find(tool);
    assign(opacity_, opacity != opacityByTool_.end() ? opacity->second : brush.defaultOpacity);
}

void CanvasTools::choosePreset(const BrushPreset& preset) {
    Q_ASSERT(onCanvasThread());
    auto name = preset.recipe.baseTool;
    std::ranges::transform(name, name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto tool = drawingToolNamed(name);
    if (!tool) {
        return;
    }
    uses_.setup.count(UsageCounter::brush(preset.id));
    selectTool(*tool);
    assign(brushPreset_, preset);
    auto spec = preset.recipe.resolve();
    assign(width_, spec.defaultWidth);
    assign(opacity_, spec.defaultOpacity);
}

std::vector<WheelItem> CanvasTools::wheelItems() const {
    return WheelItem::items(toolSelection_, brushPresets_);
}

void CanvasTools::chooseWheelItem(const WheelItem& item) {
    Q_ASSERT(onCanvasThread());
    std::visit(
        [&](const auto& chosen) {
            using Chosen = std::decay_t<decltype(chosen)>;
            if constexpr (std::is_same_v<Chosen, WheelItem::Brush>) {
                selectTool(chosen.tool);
            } else if constexpr (std::is_same_v<Chosen, WheelItem::Preset>) {
                // The preset is taken on the next turn of the event loop, as the fan expects.
                QMetaObject::invokeMethod(
                    &nextTurn_, [this, preset = chosen.preset] { choosePreset(preset); },
                    Qt::QueuedConnection);
            } else if constexpr (std::is_same_v<Chosen, WheelItem::Write>) {
                uses_.text.chooseWriteTool();
            } else if constexpr (std::is_same_v<Chosen, WheelItem::Image>) {
                uses_.images.chooseImageTool(false);
            } else if constexpr (std::is_same_v<Chosen, WheelItem::Sticker>) {
                uses_.images.chooseImageTool(true);
            } else {
                uses_.shapes.chooseShapeTool();
            }
        },
        item.value());
}

void CanvasTools::setToolSelection(ToolWheelSelection selection) {
    Q_ASSERT(onCanvasThread());
    assign(toolSelection_, std::move(selection));
    auto current = currentWheelItem().preferenceID();
    auto items = wheelItems();
    if (items.empty() ||
        std::ranges::any_of(items, [&](const WheelItem& item) { return item.preferenceID() == current; })) {
        return;
    }
    chooseWheelItem(items.front());
}

WheelItem CanvasTools::currentWheelItem() const {
    if (uses_.images.imageTool()) {
        return uses_.images.stickerTool() ? WheelItem(WheelItem::Sticker{}) : WheelItem(WheelItem::Image{});
    }
    if (uses_.shapes.shapeTool()) {
        return WheelItem::Shape{};
    }
    if (uses_.text.textToolActive()) {
        return WheelItem::Write{};
    }
    if (brushPreset_) {
        return WheelItem::Preset{*brushPreset_};
    }
    return WheelItem::Brush{tool_};
}

} // namespace orvi
