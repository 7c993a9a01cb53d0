#pragma once

#include "Orvi/Tools/ColourBook.h"
#include "Orvi/Tools/ReorderColumn.h"

#include <cstdint>
#include <vector>

namespace orvi {

// The tools tab of the colour sheet: every item the tool wheel can hold, those on the wheel above a
// line and the rest below it, each with its icon, title and a sample stroke of its brush in the
// current ink. A tap moves an item onto or off the wheel; dragging its grip reorders it, also
// across the line. Every change goes through the book ("picker.tools").
class ToolsList : public ReorderColumn {
    Q_OBJECT
  public:
    static constexpr double rowHeight = 52;
    static constexpr double lineHeight = 28;
    static constexpr double spacing = 4;

    ToolsList(ColourBook& book, std::vector<BrushPreset> presets, uint32_t ink,
              std::vector<uint32_t> glitterColors, QWidget* parent = nullptr);

    void setInk(uint32_t ink, std::vector<uint32_t> glitterColors);
    // A tap or the assistive action: onto the wheel's end, or off to the first place below the line.
    void toggle(const std::string& id);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {350, heightForWidth(350)}; }

  protected:
    void land(const std::string& id, rowReorder::Landing landing) override;
    void showDragged(QWidget* row, bool dragged) override;

  private:
    class ToolRow;

    void rebuild() override;
    ToolWheelSelection selection() const;

    ColourBook& book_;
    std::vector<BrushPreset> presets_;
    uint32_t ink_;
    std::vector<uint32_t> glitter_;
};

} // namespace orvi
