#pragma once

#include "Orvi/Tools/ColourBook.h"
#include "Orvi/Tools/ReorderColumn.h"

#include <cstdint>
#include <functional>
#include <string>

namespace orvi {

class RoundIconButton;

// The palettes tab of the colour sheet: every palette of the book, those in the fan's row above a
// line and the rest below it. Colours are picked from them, the fan is turned to one, own palettes
// are made, filled, emptied and deleted (in editing mode), and palettes are dragged into a new order,
// also across the line. Every change goes through the book.
class PaletteList : public ReorderColumn {
    Q_OBJECT
  public:
    static constexpr double slotGap = 4;
    static constexpr double padding = 10;
    static constexpr double lineHeight = 24;
    static constexpr double spacing = 4;

    PaletteList(ColourBook& book, uint32_t current, std::function<void(uint32_t)> pick,
                QWidget* parent = nullptr);

    void setCurrent(uint32_t current);
    bool editing() const { return editing_; }
    void setEditing(bool editing);
    // The side of a slot in a list `width` wide: ten slots and their gaps beside the grip, 16 … 40 pt.
    static double slotSize(double width);

    // An assistive technology's actions on a palette: across the line, and one place up or down on
    // its side of it.
    void moveAcross(const std::string& id);
    void step(const std::string& id, bool up);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void land(const std::string& id, rowReorder::Landing landing) override;
    void showDragged(QWidget* row, bool dragged) override;

  private:
    class PaletteRowView;

    void rebuild() override;
    double headerHeight() const;
    void place(const std::string& id, int64_t to, bool active);

    ColourBook& book_;
    uint32_t current_;
    std::function<void(uint32_t)> pick_;
    bool editing_ = false;
    RoundIconButton* edit_;
    QWidget* title_;
    QWidget* newPalette_;
};

} // namespace orvi
