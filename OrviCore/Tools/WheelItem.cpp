#include "OrviCore/Tools/WheelItem.h"

#include "OrviCore/Support/Overloaded.h"

#include <algorithm>

namespace orvi {

const std::vector<WheelItem>& WheelItem::all() {
    static const std::vector<WheelItem> items = [] {
        std::vector<WheelItem> built;
        for (const DrawingTool tool :
             {DrawingTool::pen, DrawingTool::pencil, DrawingTool::brush, DrawingTool::calligraphy,
              DrawingTool::airbrush, DrawingTool::crayon, DrawingTool::chalk, DrawingTool::neon,
              DrawingTool::rainbow, DrawingTool::watercolour, DrawingTool::glitter, DrawingTool::highlighter,
              DrawingTool::fill, DrawingTool::eraser}) {
            built.push_back(Brush{tool});
        }
        built.insert(built.end(), {Write{}, Image{}, Sticker{}, Shape{}});
        return built;
    }();
    return items;
}

std::vector<WheelItem> WheelItem::all(std::span<const BrushPreset> presets) {
    std::vector<WheelItem> items = all();
    std::vector<std::string> seen;
    for (const auto& preset : presets) {
        if (std::find(seen.begin(), seen.end(), preset.id) == seen.end()) {
            seen.push_back(preset.id);
            items.push_back(Preset{preset});
        }
    }
    return items;
}

std::vector<std::string> WheelItem::presetIDs(std::span<const BrushPreset> presets) {
    std::vector<std::string> ids;
    for (const auto& preset : presets) {
        auto id = ToolWheelSelection::presetID(preset.id);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(std::move(id));
        }
    }
    return ids;
}

std::vector<WheelItem> WheelItem::items(const ToolWheelSelection& selection,
                                        std::span<const BrushPreset> presets) {
    const auto candidates = all(presets);
    std::vector<WheelItem> wheel;
    for (const auto& id : selection.offering(presetIDs(presets)).activeIDs()) {
        const auto found = std::find_if(candidates.begin(), candidates.end(),
                                        [&](const WheelItem& item) { return item.preferenceID() == id; });
        if (found != candidates.end()) {
            wheel.push_back(*found);
        }
    }
    if (wheel.empty()) {
        wheel.push_back(Brush{DrawingTool::pen});
    }
    return wheel;
}

std::string WheelItem::preferenceID() const {
    return std::visit(Overloaded{
                          [](const Brush& brush) {
                              std::string name(rawValue(brush.tool));
                              std::transform(name.begin(), name.end(), name.begin(),
                                             [](char c) { return static_cast<char>(c - 'a' + 'A'); });
                              return "brush:" + name;
                          },
                          [](const Write&) { return std::string("write"); },
                          [](const Image&) { return std::string("image"); },
                          [](const Sticker&) { return std::string("sticker"); },
                          [](const Preset& preset) { return ToolWheelSelection::presetID(preset.preset.id); },
                          [](const Shape&) { return std::string("shape"); },
                      },
                      value_);
}

} // namespace orvi
