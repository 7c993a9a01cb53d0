// The fan's rows as child views, rebuilt from the model, the book and the turns as drawn now.

#include "Orvi/Tools/FanBubbles.h"
#include "Orvi/Tools/FanPanelLayout.h"
#include "Orvi/Tools/FanSliderLayer.h"
#include "Orvi/Tools/FanSwatches.h"
#include "Orvi/Tools/PaletteRow.h"
#include "Orvi/Tools/ToolFan.h"
#include "Orvi/Tools/WheelButton.h"
#include "OrviCore/Colour/ColourMath.h"
#include "OrviCore/Render/TextFaces.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

constexpr float rowShown = 0.01f;
constexpr float rowTakesPart = 0.5f;
constexpr int fontWindow = 9;
constexpr double sliderFrameHalf = 27;

// What a colour row colours, what it shows as chosen and what a pick does.
struct PaletteRowInfo {
    ColourTarget target;
    std::optional<uint32_t> current;
    std::function<void(std::optional<uint32_t>)> pick;
    QString stem;
};

PaletteRowInfo paletteRow(FanRow row, CanvasModel& model) {
    switch (row) {
    case FanRow::boxColour:
        return {ColourTarget::box, model.text().currentTextStyle().backgroundARGB,
                [&model](std::optional<uint32_t> colour) { model.text().setBoxColour(colour); },
                "fan.box-colour"};
    case FanRow::textColour:
        return {ColourTarget::text, model.text().currentTextStyle().textARGB,
                [&model](std::optional<uint32_t> colour) {
                    if (colour) {
                        model.text().setTextColour(*colour);
                    }
                },
                "fan.text-colour"};
    case FanRow::borderColour:
        return {ColourTarget::border, model.images().currentImageFrame().argb,
                [&model](std::optional<uint32_t> colour) { model.images().setFrameColour(colour); },
                "fan.border-colour"};
    default:
        return {ColourTarget::ink,
                model.tools().tool() == DrawingTool::eraser ? std::nullopt
                                                            : std::optional(model.tools().colorARGB()),
                [&model](std::optional<uint32_t> colour) {
                    if (!colour) {
                        return;
                    }
                    if (model.tools().tool() == DrawingTool::glitter) {
                        model.tools().toggleGlitterColour(*colour);
                    } else {
                        model.tools().chooseInk(*colour);
                    }
                },
                "fan.colour"};
    }
}

struct SliderNames {
    FanRow row;
    const char* label;
    const char* identifier;
};

constexpr std::array<SliderNames, 5> sliderNames{{
    {FanRow::size, "fan_size", "fan.size"},
    {FanRow::opacity, "fan_opacity", "fan.opacity"},
    {FanRow::boxOpacity, "fan_box_opacity", "fan.box-opacity"},
    {FanRow::borderWidth, "fan_border_width", "fan.border-width"},
    {FanRow::cornerRadius, "fan_corner_radius", "fan.corner-radius"},
}};

} // namespace

void ToolFan::adopt(QWidget* child, std::function<void(const RowLayout&)> follow, const RowLayout& layout) {
    child->setParent(this);
    child->installEventFilter(this);
    follow(layout);
    children_.push_back({child, std::move(follow)});
    child->show();
}

void ToolFan::place(QWidget* child, FanRow row, float x, const RowLayout& layout, double opacity) {
    adopt(
        child,
        [this, child, row, x, opacity](const RowLayout& rows) {
            const ArcGeometry arc{float(width())};
            const float y = arc.y(rows.height - rows.apexOf(row), x);
            child->move(qRound(x - child->width() / 2.0), qRound(y - child->height() / 2.0));
            if (auto* button = qobject_cast<CircleButton*>(child)) {
                button->setFade(opacity * rows.alphaOf(row));
            }
        },
        layout);
}

ToolFan::Built ToolFan::builtOf(const RowLayout& layout, double width) {
    Built built;
    for (FanRow row : fanRow::allCases) {
        if (layout.alphaOf(row) > rowShown) {
            built.rows.push_back(row);
        }
    }
    for (const SliderNames& names : sliderNames) {
        if (layout.alphaOf(names.row) > rowTakesPart && width > 80) {
            built.sliders.push_back(names.row);
        }
    }
    return built;
}

void ToolFan::fitDome(const RowLayout& layout) {
    if (const int fitted = int(std::ceil(layout.height)); height() != fitted) {
        // The dome grows and shrinks upwards: its foot stays where the screen placed it, also over
        // the frames of a row move, which come after the screen has laid itself out.
        const int foot = y() + height();
        setFixedHeight(fitted);
        QWidget::move(x(), foot - fitted);
    }
    // Touches outside the dome reach the canvas beneath.
    QPolygon outline;
    for (const ArcPoint& point : dome::outline(width(), layout.height)) {
        outline << QPoint(int(std::floor(point.x)), int(std::floor(point.y)));
    }
    setMask(QRegion(outline));
}

void ToolFan::followRows() {
    const RowLayout rows = layout();
    fitDome(rows);
    for (const Placed& placed : children_) {
        placed.follow(rows);
    }
    sliders_->setGeometry(rect());
    sliders_->update();
    update();
}

void ToolFan::rebuild() {
    // Views replaced during their own tap go once the tap is over.
    for (const Placed& placed : std::exchange(children_, {})) {
        placed.child->hide();
        placed.child->removeEventFilter(this);
        placed.child->deleteLater();
    }
    sliderElements_.clear();
    shown_ = shownOf();
    const RowLayout rows = layout();
    built_ = builtOf(rows, width());
    fitDome(rows);
    for (FanRow row : {FanRow::boxColour, FanRow::textColour, FanRow::ink, FanRow::borderColour}) {
        if (rows.alphaOf(row) > rowShown) {
            buildPaletteRow(row, rows);
        }
    }
    if (rows.alphaOf(FanRow::fonts) > rowShown) {
        buildFonts(rows);
    }
    if (rows.alphaOf(FanRow::frameStyle) > rowShown) {
        buildFrameStyles(rows);
    }
    if (rows.alphaOf(FanRow::shapeKind) > rowShown) {
        buildShapes(rows);
    }
    buildWheel(rows);
    buildSliderElements(rows);
    sliders_->setGeometry(rect());
    sliders_->raise();
    sliders_->update();
    update();
}

void ToolFan::buildWheel(const RowLayout& layout) {
    const auto items = model_.tools().wheelItems();
    const int64_t current = currentWheelIndex(model_);
    const double w = width();
    const ArcGeometry arc(float(w), float(2 * w));
    for (const auto& entry : FanGestures::wheelSlots(int64_t(items.size()), shownWheel())) {
        const WheelItem& item = items[size_t(entry.index)];
        const bool selected = entry.index == current;
        const auto look = WheelButton::look(entry.slot, selected, item, model_.tools().colorARGB());
        auto* button = new WheelButton(item, look, selected, [this, item, look, selected] {
            if (look.centred && selected) {
                close_();
            } else {
                selectWheelItem(item);
            }
        });
        const float x = float(w / 2 + FanGestures::wheelSpacing * entry.slot);
        adopt(
            button,
            [button, arc, x](const RowLayout& rows) {
                const float y = arc.y(rows.height - FanLayout::toolsUp, x);
                button->move(qRound(x - button->width() / 2.0), qRound(y - button->height() / 2.0));
            },
            layout);
    }
}

void ToolFan::buildPaletteRow(FanRow row, const RowLayout& layout) {
    const auto info = paletteRow(row, model_);
    const bool box = row == FanRow::boxColour;
    const float w = float(width());
    const float turn = shownTurn(row);
    const auto moreColours = [this, target = info.target] { moreColours_(target); };
    if (box) {
        auto* none =
            new NoBoxSwatch(!info.current, "fan_no_background", [pick = info.pick] { pick(std::nullopt); });
        accessibility::setIdentifier(none, "fan.box-none");
        place(none, row, PaletteRow::positions(w, true).front(), layout);
    }
    const auto active = book_.activePalettes();
    const bool glitter = row == FanRow::ink && model_.tools().tool() == DrawingTool::glitter;
    for (const PaletteItem& item : PaletteRow::items(active, turn, w, box)) {
        QWidget* swatch = nullptr;
        if (item.colour) {
            const uint32_t colour = *item.colour;
            const auto& glitters = model_.tools().glitterColors();
            const bool chosen =
                item.current &&
                (glitter ? std::ranges::find(glitters, colour) != glitters.end() : info.current == colour);
            swatch = new PaletteSwatch(colour, chosen, [pick = info.pick, colour] { pick(colour); });
        } else {
            swatch = new EmptyFanSwatch(moreColours);
        }
        accessibility::setHidden(swatch, !item.current);
        accessibility::setIdentifier(swatch,
                                     item.current ? info.stem + "." + QString::number(item.slot) : QString());
        place(swatch, row, item.x, layout, item.fade);
    }
    // The more-colours button shows the current colour when the settled palette lacks it.
    const auto shows =
        PaletteRow::rainbowColour(info.current, book_.palette(int64_t(std::floor(turn + 0.5f))));
    auto* more = new CircleButton(moreColours);
    more->setFixedSize(RainbowSwatch::side, RainbowSwatch::side);
    new RainbowSwatch(shows, more);
    accessibility::setLabel(more, localized("fan_more_colours"));
    accessibility::setValue(more, info.current ? QString::fromStdString(ColourMath::toHex(*info.current))
                                               : QString());
    accessibility::setIdentifier(more,
                                 row == FanRow::ink ? QString("fan.more-colours") : info.stem + ".more");
    accessibility::setSelected(more, shows.has_value());
    place(more, row, PaletteRow::slots(w, box).back(), layout);
}

void ToolFan::buildFonts(const RowLayout& layout) {
    const auto faces = RevisionWire::offeredTextFonts();
    const auto spacing = FanGestures::fontSpacing(float(width()));
    if (!spacing) {
        return;
    }
    const auto current = model_.text().currentTextStyle().font;
    for (const auto& entry :
         FanLayout::toolWindow(int64_t(faces.size()), shownTurn(FanRow::fonts), fontWindow)) {
        const auto face = faces[size_t(entry.index)];
        const double away = std::abs(double(entry.slot));
        auto* bubble = new FontBubble(face, 40 - 2.5 * std::min(away, 4.0), away < 0.5, face == current,
                                      [this, face] { model_.text().chooseTextFont(face); });
        place(bubble, FanRow::fonts, float(width() / 2.0 + *spacing * entry.slot), layout,
              std::clamp(4.5 - away, 0.0, 1.0));
    }
}

void ToolFan::buildFrameStyles(const RowLayout& layout) {
    const ImageFrame current = model_.images().currentImageFrame();
    const bool bordered = current.argb && current.width > 0;
    const auto& presets = model_.images().framePresets();
    const auto chosen =
        std::ranges::find_if(presets, [&](const FramePreset& preset) { return preset.frame() == current; });
    const std::array<std::pair<RevisionWire::FrameStyle, const char*>, 3> styles{{
        {RevisionWire::FrameStyle::plain, "plain"},
        {RevisionWire::FrameStyle::polaroid, "polaroid"},
        {RevisionWire::FrameStyle::stamp, "stamp"},
    }};
    const auto count = int64_t(styles.size() + presets.size());
    const double w = width();
    const double spacing = std::min(count >= 2 ? (w - 56) / double(count) : w - 56, 72.0);
    const auto at = [&](int64_t k) { return float(w / 2 + (double(k) - double(count) / 2) * spacing); };
    place(new FrameStyleBubble(std::nullopt, localized("fan_no_border"), "none", !bordered,
                               [this] { model_.images().clearFrameColour(); }),
          FanRow::frameStyle, at(0), layout);
    int64_t k = 1;
    for (const auto& [style, name] : styles) {
        const bool selected = bordered && chosen == presets.end() && current.style == style;
        place(new FrameStyleBubble(ImageFrame(0xFFA6D96A, 0.22f, 0, style),
                                   localized(QString("frame_style_") + name), name, selected,
                                   [this, style] { model_.images().chooseFrameStyle(style); }),
              FanRow::frameStyle, at(k++), layout);
    }
    for (auto preset = presets.begin(); preset != presets.end(); ++preset) {
        place(new FrameStyleBubble(preset->frame(), QString::fromStdString(preset->name),
                                   QString::fromStdString(preset->id), bordered && preset == chosen,
                                   [this, value = *preset] { model_.images().applyFramePreset(value); }),
              FanRow::frameStyle, at(k++), layout);
    }
}

void ToolFan::buildShapes(const RowLayout& layout) {
    const double w = width();
    const double spacing = std::min((w - 56) / 5, 60.0);
    for (size_t index = 0; index < allShapeKinds.size(); ++index) {
        const ShapeKind kind = allShapeKinds[index];
        place(new ShapeKindBubble(kind, kind == model_.shapes().shapeKind(),
                                  [this, kind] { model_.shapes().chooseShapeKind(kind); }),
              FanRow::shapeKind, float(w / 2 + spacing * (double(index) - 2.5)), layout);
    }
}

void ToolFan::buildSliderElements(const RowLayout& layout) {
    const double w = width();
    for (const SliderNames& names : sliderNames) {
        if (std::ranges::find(built_->sliders, names.row) == built_->sliders.end()) {
            continue;
        }
        auto* element = new QWidget;
        element->setAttribute(Qt::WA_TransparentForMouseEvents);
        element->setFixedSize(int(w - 80), int(sliderFrameHalf));
        accessibility::setIdentifier(element, names.identifier);
        accessibility::setLabel(element, localized(names.label));
        accessibility::setValue(element,
                                QString::fromStdString(arcSlider::percentText(sliderValue(names.row))));
        accessibility::setAdjustable(element, [this, row = names.row](bool up) { adjustSlider(row, up); });
        adopt(
            element,
            [element, w, row = names.row](const RowLayout& rows) {
                const double apex = rows.height - rows.apexOf(row);
                element->move(qRound(w / 2 - element->width() / 2.0), qRound(apex - sliderFrameHalf / 2));
            },
            layout);
        sliderElements_[names.row] = element;
    }
}

} // namespace orvi
