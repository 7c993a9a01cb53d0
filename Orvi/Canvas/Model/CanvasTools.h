#pragma once

#include "Orvi/Canvas/Model/CanvasPart.h"
#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Drawing/DrawingTool.h"
#include "OrviCore/Tools/ToolWheelSelection.h"
#include "OrviCore/Tools/WheelItem.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace orvi {

class CanvasHand;
class CanvasImages;
class CanvasSetup;
class CanvasShapes;
class CanvasWriting;

// The tool and ink: the brush, its preset, colour, width and opacity, each tool's last width and
// opacity, the glitter colours and the tool wheel.
class CanvasTools : public CanvasPart {
  public:
    struct Uses {
        const CanvasChanges& changes;
        const CanvasSetup& setup;
        CanvasHand& hand;
        CanvasWriting& text;
        CanvasImages& images;
        CanvasShapes& shapes;
    };

    explicit CanvasTools(Uses uses) : CanvasPart(uses.changes), uses_(uses) {}

    const std::optional<BrushPreset>& brushPreset() const { return brushPreset_; }
    DrawingTool tool() const { return tool_; }
    const ToolWheelSelection& toolSelection() const { return toolSelection_; }
    const std::vector<BrushPreset>& brushPresets() const { return brushPresets_; }
    const std::vector<uint32_t>& glitterColors() const { return glitterColors_; }
    uint32_t colorARGB() const { return colorARGB_; }
    bool userChoseInk() const { return userChoseInk_; }
    float width() const { return width_; }
    float opacity() const { return opacity_; }
    const std::map<DrawingTool, float>& widthByTool() const { return widthByTool_; }
    const std::map<DrawingTool, float>& opacityByTool() const { return opacityByTool_; }
    void setBrushPresets(std::vector<BrushPreset> presets) { assign(brushPresets_, std::move(presets)); }
    void setGlitterColors(std::vector<uint32_t> colours) { assign(glitterColors_, std::move(colours)); }
    void setColorARGB(uint32_t argb) { assign(colorARGB_, argb); }
    void setWidth(float width) { assign(width_, width); }
    void setOpacity(float opacity) { assign(opacity_, opacity); }
    // The user's ink: from now on the paper no longer sets it; the eraser gives way to the brush.
    void chooseInk(uint32_t argb);
    // Adds the opaque colour to the glitter colours (at most five) or takes it out (never the last).
    void toggleGlitterColour(uint32_t argb);
    // The fan's sliders: a width from 0.004 to 0.18 of the paper, as the tool's brush paints it, and
    // an opacity from 0.03 to 1.
    void slideWidth(float fraction);
    void slideOpacity(float value);
    // The ink as strokes paint it: the colour with the opacity folded into its alpha.
    uint32_t inkARGB() const;
    void selectTool(DrawingTool tool);
    // Ignored when the recipe's base tool names no tool.
    void choosePreset(const BrushPreset& preset);
    std::vector<WheelItem> wheelItems() const;
    // The wheel's item for the tool in use: a picture, sticker, shape or text tool, else the brush.
    WheelItem currentWheelItem() const;
    void chooseWheelItem(const WheelItem& item);
    // The user's new wheel; when the current item left it, the first item becomes current.
    void setToolSelection(ToolWheelSelection selection);

  private:
    // A held shape takes the new ink or line width at once.
    void restyleHeldShape(std::optional<uint32_t> argb, std::optional<float> line);

    Uses uses_;
    std::optional<BrushPreset> brushPreset_;
    DrawingTool tool_ = DrawingTool::brush;
    ToolWheelSelection toolSelection_ = ToolWheelSelection::defaultSelection();
    std::vector<BrushPreset> brushPresets_;
    std::vector<uint32_t> glitterColors_;
    uint32_t colorARGB_ = 0xFF1B1B1F;
    bool userChoseInk_ = false;
    float width_ = 0.012F;
    float opacity_ = 1.0F;
    std::map<DrawingTool, float> widthByTool_;
    std::map<DrawingTool, float> opacityByTool_;
    // What a choice takes on the next turn of the event loop goes with the tools.
    QObject nextTurn_;
};

} // namespace orvi
