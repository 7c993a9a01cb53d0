#include "Orvi/NewNote/PhotoFraming/BorderControls.h"

#include "Orvi/DesignSystem/OrviColours.h"
#include "Orvi/NewNote/ArcSlider.h"
#include "Orvi/Tools/FanBubbles.h"
#include "Orvi/Tools/FanPainting.h"
#include "Orvi/Tools/FanSwatches.h"
#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"

#include <QPainter>

namespace orvi {

namespace {

// The rainbow swatch as a button: one tap asks for a custom colour.
class CustomColourButton : public CircleButton {
  public:
    CustomColourButton(std::optional<uint32_t> current, std::function<void()> pick)
        : CircleButton(std::move(pick)) {
        setFixedSize(44, 44);
        auto* swatch = new RainbowSwatch(current, this);
        swatch->setAttribute(Qt::WA_TransparentForMouseEvents);
        swatch->setGeometry((44 - RainbowSwatch::side) / 2, (44 - RainbowSwatch::side) / 2,
                            RainbowSwatch::side, RainbowSwatch::side);
        accessibility::setIdentifier(this, "photo-framing.border-colour.custom");
        accessibility::setLabel(this, localized("crop_border_custom_colour"));
        accessibility::setSelected(this, current.has_value());
    }
};

} // namespace

BorderControls::BorderControls(Actions actions, QWidget* bottom, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), bottom_(bottom) {
    slider_ = new ArcSlider(
        [this] { return panelLayout(); }, FanRow::borderWidth, "photo-framing.border-width",
        "fan_border_width",
        [this](float position) { actions_.setWidth(BorderControlsModel::widthAt(position)); }, this);
    if (bottom_) {
        bottom_->setParent(this);
    }
    values_.offersCustom = static_cast<bool>(actions_.pickCustom);
    rebuild();
}

QSize BorderControls::sizeHint() const {
    return {390, int(std::ceil(FanPanelLayout::of(rows, std::max(width(), 1)).height))};
}

void BorderControls::show(const BorderControlsModel& values) {
    values_ = values;
    values_.offersCustom = values.offersCustom && actions_.pickCustom;
    setEnabled(values_.enabled);
    rebuild();
}

// The choices are small and few: they are made again for every change of the values.
void BorderControls::rebuild() {
    for (QWidget* choice : choices_) {
        delete choice;
    }
    choices_.clear();
    const FanPanelLayout layout = panelLayout();
    const auto place = [&](QWidget* choice, double x, FanRow row) {
        const double y = layout.rowY(row, x);
        choice->move(int(std::lround(x - choice->width() / 2.0)),
                     int(std::lround(y - choice->height() / 2.0)));
        choice->show();
        choices_.push_back(choice);
    };

    std::vector<std::optional<FrameStyle>> bubbles{std::nullopt};
    bubbles.insert(bubbles.end(), BorderControlsModel::styles.begin(), BorderControlsModel::styles.end());
    const auto styleCentres = layout.spread(int64_t(bubbles.size()));
    for (size_t index = 0; index < bubbles.size(); ++index) {
        const auto style = bubbles[index];
        const auto frame = style ? std::optional(ImageFrame(BorderControlsModel::sampleColour,
                                                            BorderControlsModel::sampleWidth, 0, *style))
                                 : std::nullopt;
        const bool selected = style ? values_.isSelected(*style) : values_.noBorderSelected();
        auto* bubble = new FrameStyleBubble(
            frame, localized(QString::fromStdString(BorderControlsModel::labelKey(style))),
            QString::fromStdString(BorderControlsModel::bubbleID(style)), selected,
            [this, style] { actions_.pickStyle(style); }, this);
        place(bubble, styleCentres[index], FanRow::frameStyle);
    }

    const size_t colours = BorderControlsModel::palette.size() + (values_.offersCustom ? 1 : 0);
    const auto colourCentres = layout.arc.spread(int64_t(colours), float(FanPanelLayout::edgeInset),
                                                 float(layout.width - FanPanelLayout::edgeInset));
    for (size_t index = 0; index < BorderControlsModel::palette.size(); ++index) {
        const uint32_t colour = BorderControlsModel::palette[index];
        auto* swatch = new PaletteSwatch(
            colour, values_.isChosen(colour), [this, colour] { actions_.pickColour(colour); }, this);
        accessibility::setIdentifier(swatch,
                                     QString::fromStdString(BorderControlsModel::swatchIdentifier(colour)));
        place(swatch, colourCentres[index], FanRow::borderColour);
    }
    if (values_.offersCustom) {
        auto* custom = new CustomColourButton(values_.customColour(), actions_.pickCustom);
        custom->setParent(this);
        place(custom, colourCentres.back(), FanRow::borderColour);
    }
    slider_->setGeometry(rect());
    slider_->show(values_.sliderPosition(), values_.sliderFill(), values_.sliderEnabled());
    slider_->lower();
    if (bottom_) {
        bottom_->setGeometry(0, height() - int(FanPanelLayout::bottomStrip), width(),
                             int(FanPanelLayout::bottomStrip));
        bottom_->raise();
    }
    update();
}

void BorderControls::resizeEvent(QResizeEvent*) {
    rebuild();
}

void BorderControls::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), colorFromARGB(OrviColour::background));
    const FanPanelLayout layout = panelLayout();
    fanPainting::paintDome(painter, width(), height());
    for (FanRow row : {FanRow::frameStyle, FanRow::borderColour}) {
        fanPainting::paintGuide(painter, layout.arc, layout.centreApex(row), width(), 1);
    }
}

} // namespace orvi
