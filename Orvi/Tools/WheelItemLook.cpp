#include "Orvi/Tools/WheelItemLook.h"

#include "OrviPlatform/Resources/Localization.h"

namespace orvi {

namespace {

// The drawing tool an item draws with: its own, or a preset's base tool.
std::optional<DrawingTool> drawingTool(const WheelItem& item) {
    if (const auto* brush = item.as<WheelItem::Brush>()) {
        return brush->tool;
    }
    if (const auto* preset = item.as<WheelItem::Preset>()) {
        return preset->preset.recipe.tool();
    }
    return std::nullopt;
}

OrviIcon toolIcon(DrawingTool tool) {
    switch (tool) {
    case DrawingTool::brush:
        return OrviIcon::brush;
    case DrawingTool::eraser:
        return OrviIcon::eraser;
    case DrawingTool::pen:
        return OrviIcon::marker;
    case DrawingTool::highlighter:
        return OrviIcon::highlighter;
    case DrawingTool::fill:
        return OrviIcon::paintBucket;
    case DrawingTool::pencil:
        return OrviIcon::pencil;
    case DrawingTool::marker:
        return OrviIcon::marker;
    case DrawingTool::airbrush:
        return OrviIcon::sprayCan;
    case DrawingTool::calligraphy:
        return OrviIcon::penTool;
    case DrawingTool::crayon:
        return OrviIcon::crayon;
    case DrawingTool::neon:
        return OrviIcon::zap;
    case DrawingTool::chalk:
        return OrviIcon::chalk;
    case DrawingTool::rainbow:
        return OrviIcon::rainbow;
    case DrawingTool::watercolour:
        return OrviIcon::droplet;
    case DrawingTool::glitter:
        return OrviIcon::sparkles;
    }
    return OrviIcon::brush;
}

} // namespace

std::string wheelItem::titleKey(const WheelItem& item) {
    if (const auto tool = drawingTool(item)) {
        return "tool_" + std::string(rawValue(*tool));
    }
    if (item.as<WheelItem::Write>()) {
        return "tool_write";
    }
    if (item.as<WheelItem::Image>()) {
        return "tool_image";
    }
    if (item.as<WheelItem::Sticker>()) {
        return "tool_sticker";
    }
    return "tool_shapes";
}

QString wheelItem::title(const WheelItem& item) {
    if (const auto* preset = item.as<WheelItem::Preset>()) {
        return QString::fromStdString(preset->preset.name);
    }
    return localized(QString::fromStdString(titleKey(item)));
}

OrviIcon wheelItem::icon(const WheelItem& item) {
    if (const auto tool = drawingTool(item)) {
        return toolIcon(*tool);
    }
    if (item.as<WheelItem::Write>()) {
        return OrviIcon::type;
    }
    if (item.as<WheelItem::Image>()) {
        return OrviIcon::imagePlus;
    }
    if (item.as<WheelItem::Sticker>()) {
        return OrviIcon::sticker;
    }
    return OrviIcon::shapes;
}

std::string wheelItem::fanIdentifier(const WheelItem& item) {
    if (const auto* brush = item.as<WheelItem::Brush>()) {
        return std::string(rawValue(brush->tool));
    }
    if (const auto* preset = item.as<WheelItem::Preset>()) {
        return "preset." + preset->preset.id;
    }
    if (item.as<WheelItem::Write>()) {
        return "write";
    }
    if (item.as<WheelItem::Image>()) {
        return "image";
    }
    if (item.as<WheelItem::Sticker>()) {
        return "sticker";
    }
    return "shape";
}

} // namespace orvi
