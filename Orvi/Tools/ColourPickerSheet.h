#pragma once

#include "Orvi/Tools/ColourBook.h"
#include "Orvi/Tools/ColourPickerState.h"
#include "Orvi/Tools/DrawingPacks.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QVBoxLayout;

namespace orvi {

class HexField;
class HueWheel;
class PaletteList;
class PickerSwatch;
class SaturationSlider;
class ToneSlider;
class ToolsList;

// The sheet in which one colour of the drawing is chosen: three tabs (the picker with its hue
// wheel, hex field, tone and saturation sliders and recent colours; the palettes; the tool wheel),
// and, for the glitter ink, the glitter colours. It keeps no colour itself: every change goes to
// `preview`, the choice to `done`. Identifier "picker". Main thread.
class ColourPickerSheet : public QWidget {
    Q_OBJECT
  public:
    enum Tab { picker = 0, palettes = 1, tools = 2 };
    static constexpr size_t maxGlitterColours = 5;
    static constexpr size_t shownRecent = 7;

    // `drawingPacks` may be null (no presets on the tools tab); a non-empty `multiColors` edits the
    // glitter colours through `multiPick`; without `pickFromDrawing` its button is left out.
    ColourPickerSheet(std::shared_ptr<DrawingPacks> drawingPacks, std::vector<uint32_t> multiColors,
                      std::function<void(uint32_t)> multiPick, uint32_t initial, ColourBook& book,
                      std::function<void(uint32_t)> preview, std::function<void(uint32_t)> done,
                      std::function<void()> pickFromDrawing, QWidget* parent = nullptr);
    ~ColourPickerSheet() override;

    // The glitter colours as the host holds them now, after each `multiPick`.
    void setMultiColors(std::vector<uint32_t> colours);

    uint32_t currentColour() const { return state_.currentColour(); }
    const ColourPickerState& state() const { return state_; }
    int selectedTab() const { return selectedTab_; }
    void selectTab(int tab);
    // Whether the wheel's add control counts the current colour as added.
    bool added() const;

    void takeTyped(uint32_t argb);
    void takeColour(uint32_t argb);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    class TabButton;

    void buildGlitter();
    void buildContent();
    void buildPicker(QVBoxLayout* content);
    void buildRecent();
    // The state changed: the controls follow and the host previews the colour.
    void changed();
    void refresh();

    std::shared_ptr<DrawingPacks> drawingPacks_;
    std::vector<uint32_t> multiColors_;
    std::function<void(uint32_t)> multiPick_;
    ColourBook& book_;
    std::function<void(uint32_t)> preview_;
    std::function<void(uint32_t)> done_;
    std::function<void()> pickFromDrawing_;
    ColourPickerState state_;
    int selectedTab_ = picker;

    std::vector<TabButton*> tabs_;
    QVBoxLayout* glitter_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    QVBoxLayout* recentBlock_ = nullptr;
    HueWheel* wheel_ = nullptr;
    HexField* hex_ = nullptr;
    ToneSlider* tone_ = nullptr;
    SaturationSlider* saturation_ = nullptr;
    std::vector<PickerSwatch*> recent_;
    PaletteList* paletteList_ = nullptr;
    ToolsList* toolsList_ = nullptr;
};

} // namespace orvi
