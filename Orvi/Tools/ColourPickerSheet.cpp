#include "Orvi/Tools/ColourPickerSheet.h"

#include "Orvi/DesignSystem/OrviButton.h"
#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/DesignSystem/OrviTextStyle.h"
#include "Orvi/DesignSystem/RoundIconButton.h"
#include "Orvi/Tools/ColourSliders.h"
#include "Orvi/Tools/HexField.h"
#include "Orvi/Tools/HueWheel.h"
#include "Orvi/Tools/PaletteList.h"
#include "Orvi/Tools/PickerSwatch.h"
#include "Orvi/Tools/ToolsList.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/UIEnvironment.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <array>

namespace orvi {

namespace {

constexpr int columnSpacing = 16;
constexpr QMargins columnMargins(20, 24, 20, 8);
constexpr int tabSpacing = 8;
constexpr int tabHeight = 48;
constexpr int wheelInset = 36;
constexpr int pipetteSide = 44;
constexpr int pipetteIcon = 22;
constexpr int swatchSide = 34;
constexpr int swatchSpacing = 10;
constexpr int ellipsisIcon = 18;
constexpr double sliderInset = 16;

struct TabNames {
    const char* key;
    const char* identifier;
};
constexpr std::array<TabNames, 3> tabNames{{
    {"colour_picker_tab_picker", "picker.tab.picker"},
    {"colour_picker_tab_palettes", "picker.tab.palettes"},
    {"colour_picker_tab_tools", "picker.tab.tools"},
}};

QString hexText(uint32_t argb) {
    return QString::fromStdString(ColourMath::toHex(argb));
}

// Empties a part of the sheet. Its widgets go once the event that rebuilt it is over, since a tap on
// one of them may have started the rebuild.
void clear(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

QVBoxLayout* stack(QWidget* parent, int spacing) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The hue wheel, kept square and inset 36 pt from each side, with the pipette at the top-trailing
// corner of its area.
class WheelArea : public QWidget {
  public:
    WheelArea(HueWheel* wheel, QWidget* pipette) : wheel_(wheel), pipette_(pipette) {
        wheel->setParent(this);
        if (pipette) {
            pipette->setParent(this);
            pipette->raise();
        }
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return std::max(0, width - 2 * wheelInset); }
    QSize sizeHint() const override { return {350, 350 - 2 * wheelInset}; }

  protected:
    void resizeEvent(QResizeEvent*) override {
        const int side = std::max(0, std::min(width() - 2 * wheelInset, height()));
        wheel_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
        if (pipette_) {
            pipette_->move(width() - pipette_->width(), 0);
        }
    }

  private:
    HueWheel* wheel_;
    QWidget* pipette_;
};

} // namespace

// A tab's title on a capsule: green when selected, the control surface otherwise.
class ColourPickerSheet::TabButton : public QAbstractButton {
  public:
    TabButton(const TabNames& names, std::function<void()> action) {
        setText(localized(names.key));
        accessibility::setIdentifier(this, names.identifier);
        setFixedHeight(tabHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
    }
    bool selected() const { return selected_; }
    void setSelected(bool selected) {
        selected_ = selected;
        accessibility::setSelected(this, selected);
        update();
    }
    QSize sizeHint() const override { return {100, tabHeight}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromARGB(selected_ ? OrviColour::iconDisc : OrviColour::surface));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.setFont(fontOf(OrviTextStyle::titleSmall));
        painter.setPen(colorFromARGB(selected_ ? OrviColour::text : OrviColour::muted));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

  private:
    bool selected_ = false;
};

ColourPickerSheet::ColourPickerSheet(std::shared_ptr<DrawingPacks> drawingPacks,
                                     std::vector<uint32_t> multiColors,
                                     std::function<void(uint32_t)> multiPick, uint32_t initial,
                                     ColourBook& book, std::function<void(uint32_t)> preview,
                                     std::function<void(uint32_t)> done,
                                     std::function<void()> pickFromDrawing, QWidget* parent)
    : QWidget(parent), drawingPacks_(std::move(drawingPacks)), multiColors_(std::move(multiColors)),
      multiPick_(std::move(multiPick)), book_(book), preview_(std::move(preview)), done_(std::move(done)),
      pickFromDrawing_(std::move(pickFromDrawing)), state_(ColourPickerState::of(initial)) {
    accessibility::setIdentifier(this, "picker");
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // As on a phone no bar takes width, so the column never re-wraps as its height changes.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet("background: transparent;");
    auto* outer = stack(this, 0);
    outer->addWidget(scroll);

    auto* columnWidget = new QWidget;
    auto* column = stack(columnWidget, columnSpacing);
    column->setContentsMargins(columnMargins);
    auto* tabRow = new QHBoxLayout;
    tabRow->setSpacing(tabSpacing);
    for (int tab = 0; tab < int(tabNames.size()); ++tab) {
        auto* button = new TabButton(tabNames[size_t(tab)], [this, tab] { selectTab(tab); });
        tabs_.push_back(button);
        tabRow->addWidget(button);
    }
    column->addLayout(tabRow);
    glitter_ = new QVBoxLayout;
    glitter_->setSpacing(columnSpacing);
    column->addLayout(glitter_);
    content_ = new QVBoxLayout;
    content_->setSpacing(columnSpacing);
    column->addLayout(content_);
    auto* doneButton = new OrviPrimaryButton("colour_done", false, std::nullopt, [this] {
        if (done_) {
            done_(currentColour());
        }
    });
    accessibility::setIdentifier(doneButton, "picker.done");
    column->addWidget(doneButton);
    column->addStretch();
    scroll->setWidget(columnWidget);

    connect(&book_, &ObservableObject::changed, this, [this] {
        if (recentBlock_) {
            buildRecent();
        }
        refresh();
    });
    buildGlitter();
    buildContent();
    refresh();
}

ColourPickerSheet::~ColourPickerSheet() = default;

void ColourPickerSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colorFromARGB(OrviColour::fieldSurface));
}

void ColourPickerSheet::setMultiColors(std::vector<uint32_t> colours) {
    if (colours == multiColors_) {
        return;
    }
    multiColors_ = std::move(colours);
    buildGlitter();
    refresh();
}

void ColourPickerSheet::selectTab(int tab) {
    if (tab == selectedTab_ || tab < 0 || tab >= int(tabNames.size())) {
        return;
    }
    selectedTab_ = tab;
    buildContent();
    refresh();
}

bool ColourPickerSheet::added() const {
    const uint32_t colour = currentColour();
    if (multiColors_.empty()) {
        return book_.isAdded(colour);
    }
    return std::ranges::find(multiColors_, colour) != multiColors_.end() ||
           multiColors_.size() >= maxGlitterColours;
}

void ColourPickerSheet::takeTyped(uint32_t argb) {
    state_.takeTyped(argb);
    refresh();
    if (preview_) {
        preview_(argb | 0xFF000000u);
    }
}

void ColourPickerSheet::takeColour(uint32_t argb) {
    state_.takeColour(argb);
    refresh();
    if (preview_) {
        preview_(argb | 0xFF000000u);
    }
    if (!multiColors_.empty() && multiPick_) {
        multiPick_(argb | 0xFF000000u);
    }
}

void ColourPickerSheet::changed() {
    refresh();
    if (preview_) {
        preview_(currentColour());
    }
}

void ColourPickerSheet::buildGlitter() {
    clear(glitter_);
    if (multiColors_.empty()) {
        return;
    }
    auto* count = new OrviText(localized("glitter_colours_count").arg(multiColors_.size()),
                               OrviTextStyle::titleSmall, ThemeColour::fixed(OrviColour::text));
    glitter_->addWidget(count);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(swatchSpacing);
    for (uint32_t colour : multiColors_) {
        line->addWidget(new PickerSwatch(colour, true, hexText(colour), swatchSide, [this, colour] {
            if (multiPick_) {
                multiPick_(colour);
            }
        }));
    }
    line->addStretch();
    glitter_->addWidget(row);
}

void ColourPickerSheet::buildContent() {
    for (size_t tab = 0; tab < tabs_.size(); ++tab) {
        tabs_[tab]->setSelected(int(tab) == selectedTab_);
    }
    clear(content_);
    wheel_ = nullptr;
    hex_ = nullptr;
    tone_ = nullptr;
    saturation_ = nullptr;
    recentBlock_ = nullptr;
    recent_.clear();
    paletteList_ = nullptr;
    toolsList_ = nullptr;
    switch (selectedTab_) {
    case picker:
        buildPicker(content_);
        break;
    case palettes:
        paletteList_ =
            new PaletteList(book_, currentColour(), [this](uint32_t colour) { takeColour(colour); });
        content_->addWidget(paletteList_);
        break;
    case tools:
        toolsList_ = new ToolsList(
            book_, drawingPacks_ ? drawingPacks_->catalog().brushes : std::vector<BrushPreset>{},
            currentColour(), multiColors_);
        content_->addWidget(toolsList_);
        break;
    }
}

void ColourPickerSheet::buildPicker(QVBoxLayout* content) {
    wheel_ = new HueWheel(
        [this](float hue) {
            state_.hue = hue;
            changed();
        },
        [this] {
            if (multiColors_.empty()) {
                book_.addToPalette(currentColour());
            } else if (multiPick_) {
                multiPick_(currentColour());
            }
        });
    RoundIconButton* pipette = nullptr;
    if (pickFromDrawing_) {
        pipette =
            new RoundIconButton(OrviIcon::pipette, false, OrviColour::accent,
                                localized("colour_picker_pick_from_drawing"), [this] { pickFromDrawing_(); });
        pipette->setSides(pipetteSide, pipetteIcon);
        accessibility::setIdentifier(pipette, "picker.pick-from-drawing");
    }
    content->addWidget(new WheelArea(wheel_, pipette));
    hex_ = new HexField([this](uint32_t argb) { takeTyped(argb); });
    content->addWidget(hex_, 0, Qt::AlignHCenter);
    tone_ = new ToneSlider(
        [this](float tone) {
            state_.tone = tone;
            changed();
        },
        sliderInset);
    content->addWidget(tone_);
    saturation_ = new SaturationSlider(
        [this](float chroma) {
            state_.chroma = chroma;
            changed();
        },
        sliderInset);
    content->addWidget(saturation_);
    auto* recentHolder = new QWidget;
    recentBlock_ = stack(recentHolder, swatchSpacing);
    content->addWidget(recentHolder);
    buildRecent();
}

void ColourPickerSheet::buildRecent() {
    clear(recentBlock_);
    recent_.clear();
    const auto& colours = book_.recent();
    recentBlock_->parentWidget()->setVisible(!colours.empty());
    if (colours.empty()) {
        return;
    }
    recentBlock_->addWidget(new OrviText(localized("colour_picker_recent"), OrviTextStyle::titleSmall,
                                         ThemeColour::fixed(OrviColour::text)));
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(swatchSpacing);
    for (size_t index = 0; index < std::min(colours.size(), shownRecent); ++index) {
        const uint32_t colour = colours[index];
        auto* swatch = new PickerSwatch(colour, colour == currentColour(),
                                        localized("colour_picker_recent_colour").arg(hexText(colour)),
                                        swatchSide, [this, colour] { takeColour(colour); });
        accessibility::setIdentifier(swatch, "picker.recent." + QString::number(index));
        recent_.push_back(swatch);
        line->addWidget(swatch);
    }
    auto* more =
        new RoundIconButton(OrviIcon::ellipsis, false, OrviColour::text,
                            localized("colour_picker_tab_palettes"), [this] { selectTab(palettes); });
    more->setSides(swatchSide, ellipsisIcon);
    line->addWidget(more);
    line->addStretch();
    recentBlock_->addWidget(row);
}

void ColourPickerSheet::refresh() {
    const uint32_t colour = currentColour();
    if (wheel_) {
        wheel_->setHue(state_.hue);
        wheel_->setResult(colour);
        wheel_->setAdded(added());
        hex_->setArgb(colour);
        tone_->set(state_.hue, state_.tone, colour);
        saturation_->set(state_.hue, state_.tone, state_.chroma, colour);
    }
    for (PickerSwatch* swatch : recent_) {
        swatch->setChosen(swatch->colour() == colour);
    }
    if (paletteList_) {
        paletteList_->setCurrent(colour);
    }
    if (toolsList_) {
        toolsList_->setInk(colour, multiColors_);
    }
}

} // namespace orvi
