#pragma once

#include "Orvi/NewNote/PhotoFraming/BorderControlsModel.h"
#include "Orvi/Tools/FanPanelLayout.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace orvi {

class ArcSlider;

// The strip under a framed photo: a dome-topped panel with the frame styles, the border colours
// and the width slider on its arcs, and the caller's content in its bottom strip. It shows the
// values it is given and hands every choice to its actions; disabled, nothing in it reacts.
class BorderControls : public QWidget {
    Q_OBJECT
  public:
    using FrameStyle = RevisionWire::FrameStyle;
    struct Actions {
        std::function<void(std::optional<FrameStyle>)> pickStyle;
        std::function<void(uint32_t)> pickColour;
        std::function<void()> pickCustom; // empty: no rainbow button
        std::function<void(float)> setWidth;
    };
    static constexpr std::array<FanRow, 3> rows{FanRow::frameStyle, FanRow::borderColour,
                                                FanRow::borderWidth};

    // `bottom` becomes the strip's child.
    BorderControls(Actions actions, QWidget* bottom, QWidget* parent = nullptr);

    void show(const BorderControlsModel& values);
    const BorderControlsModel& values() const { return values_; }
    FanPanelLayout panelLayout() const { return FanPanelLayout::of(rows, width()); }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();

    Actions actions_;
    QWidget* bottom_;
    ArcSlider* slider_;
    BorderControlsModel values_;
    std::vector<QWidget*> choices_;
};

} // namespace orvi
