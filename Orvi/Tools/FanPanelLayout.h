#pragma once

#include "OrviCore/Tools/ArcGeometry.h"
#include "OrviCore/Tools/FanLayout.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace orvi {

struct ArcPoint {
    double x;
    double y;
    friend bool operator==(const ArcPoint&, const ArcPoint&) = default;
};

// The geometry of one dome-topped panel whose rows follow concentric arcs: its arc, its size and
// every row's apex above the bottom edge. A row without an apex lies on the bottom edge.
struct FanPanelLayout {
    static constexpr double maxStep = 72;
    static constexpr double edgeInset = 28;
    static constexpr double bottomStrip = 96;

    ArcGeometry arc;
    double width;
    double height;
    std::map<FanRow, float> apexes;

    // The panel of `rows`, top to bottom, `width` wide and as high as its rows need.
    static FanPanelLayout of(std::span<const FanRow> rows, double width);

    // The apex, from the top, of a row's centre line.
    double centreApex(FanRow row) const;
    // The y of a row's centre line at x.
    double rowY(FanRow row, double x) const;
    // x positions of `count` items on a row: centred, 72 pt apart while they fit between 28-pt insets.
    std::vector<double> spread(int64_t count) const;
};

// The outlines the fan and its panels draw and take touches in.
namespace dome {

// The top edge is the arc with its apex on the rectangle's top, in 8-pt steps; closed.
std::vector<ArcPoint> outline(double width, double height);
// Along the arc at `apex` from `from` to `to` in 6-pt steps; only the start when from ≥ to.
std::vector<ArcPoint> arcPolyline(const ArcGeometry& arc, double apex, double from, double to);
// The band a slider takes touches in: `reach` above and below its centre line at `centre`; closed.
std::vector<ArcPoint> sliderBand(const ArcGeometry& arc, double width, double centre, double reach);
// Whether a point lies inside a closed outline.
bool contains(std::span<const ArcPoint> outline, ArcPoint point);

} // namespace dome

// The rules of a slider on its row's arc: set by a touch anywhere on the row, read as a percentage.
namespace arcSlider {

inline constexpr double inset = 40;
inline constexpr double lineWidth = 10;
inline constexpr double accessibilityStep = 0.1;

// The value under a touch at x, 0 … 1; 0 on a panel too narrow for a track.
float value(double x, double width);
// Where the fill ends and the knob stands.
double fillEnd(float value, double width);
// 10 pt at 0 up to 22 pt at 1.
double knobRadius(float value);
// "13%" for 0.125: whole percent, halves away from zero.
std::string percentText(float value);
float incremented(float value);
float decremented(float value);

} // namespace arcSlider

} // namespace orvi
