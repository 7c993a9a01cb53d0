#pragma once

#include "Orvi/Canvas/Ports/UsageStatistics.h"
#include "Orvi/Store/Preferences.h"
#include "OrviCore/Colour/ColourPalette.h"
#include "OrviCore/Colour/SavedColours.h"
#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Tools/ToolWheelSelection.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvi {

// What one opening of the colour sheet colours.
enum class ColourTarget { ink, text, box, border };

// Everything the user chose about colours and tools for the drawing screens: recent colours, the
// built-in and own palettes with which are active and in what order, the palette the fan is turned
// to, and the tool wheel's order with how many of its items show. It loads once from the
// preferences and writes every change straight through, so a book made later starts from the same
// state. Main thread.
class ColourBook : public ObservableObject {
    Q_OBJECT
  public:
    using OwnPalette = SavedColours::OwnPalette;

    static constexpr std::string_view recentKey = "colours.recent";
    static constexpr std::string_view ownKey = "colours.own_palettes";
    static constexpr std::string_view orderKey = "colours.palette_order";
    static constexpr std::string_view activeKey = "colours.palettes_active";
    static constexpr std::string_view toolsOrderKey = "tools.order";
    static constexpr std::string_view toolsActiveKey = "tools.active";

    // Without preferences the book lives in memory only.
    explicit ColourBook(std::optional<Preferences> preferences);

    // Where palette edits are counted; none counts nothing.
    std::shared_ptr<UsageStatistics> usage;

    void load();

    const ToolWheelSelection& tools() const { return tools_; }
    const std::vector<uint32_t>& recent() const { return recent_; }
    const std::vector<ColourPalette>& palettes() const { return palettes_; }
    const std::optional<std::string>& turnedTo() const { return turnedTo_; }
    const std::vector<OwnPalette>& own() const { return own_; }

    void addRecent(uint32_t colour);
    // Moves a wheel item, shown or hidden; false when refused, which changes and writes nothing.
    bool moveTool(const std::string& id, int64_t to, bool active, std::span<const BrushPreset> presets);

    std::vector<std::string> paletteIDs() const;
    int64_t activeCount() const;
    void applyPalettes(std::vector<OwnPalette> own, std::optional<std::vector<std::string>> order,
                       std::optional<int64_t> activeCount);

    // The active palettes in order; all palettes when none is active.
    std::vector<ColourPalette> activePalettes() const;
    // The palette the fan shows: the one turned to while it is active, else the first active one.
    std::optional<ColourPalette> shownPalette() const;
    int64_t shownIndex() const;
    // The active palette at `index` modulo their number, negative indices too; none without any.
    std::optional<ColourPalette> palette(int64_t index) const;
    void turn(const std::string& id);

    void addToPalette(uint32_t colour);
    bool isAdded(uint32_t colour) const;
    void addColour(uint32_t colour, const std::string& paletteID);
    void removeColour(uint32_t colour, const std::string& paletteID);
    std::string newPalette();
    void deletePalette(const std::string& paletteID);

  private:
    void countEdit();
    std::optional<ColourPalette> addTarget() const;
    // Replaces the slots of one own palette, keeping order and count.
    void editOwn(const std::string& paletteID, std::vector<ColourSlot> slots);
    // Adds an own palette with `slots` as the last active one.
    std::string appendActive(std::vector<ColourSlot> slots);
    void write(std::string_view key, std::string value);

    std::optional<Preferences> preferences_;
    ToolWheelSelection tools_ = ToolWheelSelection::defaultSelection();
    std::vector<uint32_t> recent_;
    std::vector<ColourPalette> palettes_ = BuiltInPalettes::all();
    std::optional<std::string> turnedTo_;
    std::vector<OwnPalette> own_;
};

} // namespace orvi
