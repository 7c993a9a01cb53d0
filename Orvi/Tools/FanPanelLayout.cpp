#include "Orvi/Tools/FanPanelLayout.h"

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {
constexpr double domeStep = 8;
constexpr double rowStep = 6;
} // namespace

FanPanelLayout FanPanelLayout::of(std::span<const FanRow> rows, double width) {
    return {.arc = ArcGeometry(float(width), float(width) * 0.87f),
            .width = width,
            .height = FanLayout::height(rows),
            .apexes = FanLayout::apexes(rows)};
}

double FanPanelLayout::centreApex(FanRow row) const {
    const auto found = apexes.find(row);
    return height - (found == apexes.end() ? 0 : found->second);
}

double FanPanelLayout::rowY(FanRow row, double x) const {
    return arc.y(float(centreApex(row)), float(x));
}

std::vector<double> FanPanelLayout::spread(int64_t count) const {
    if (count <= 0) {
        return {};
    }
    if (count == 1) {
        return {width / 2};
    }
    const double step = std::min((width - 2 * edgeInset) / double(count - 1), maxStep);
    std::vector<double> positions;
    for (int64_t index = 0; index < count; ++index) {
        positions.push_back(width / 2 + step * (double(index) - double(count - 1) / 2));
    }
    return positions;
}

std::vector<ArcPoint> dome::outline(double width, double height) {
    const ArcGeometry arc(static_cast<float>(width), static_cast<float>(width) * 0.87f);
    std::vector<ArcPoint> points;
    for (double x = 0; x <= width; x += domeStep) {
        points.push_back({x, arc.y(0, float(x))});
    }
    points.push_back({width, arc.y(0, float(width))});
    points.push_back({width, height});
    points.push_back({0, height});
    return points;
}

std::vector<ArcPoint> dome::arcPolyline(const ArcGeometry& arc, double apex, double from, double to) {
    std::vector<ArcPoint> points{{from, arc.y(float(apex), float(from))}};
    for (double x = from; x < to;) {
        x = std::min(x + rowStep, to);
        points.push_back({x, arc.y(float(apex), float(x))});
    }
    return points;
}

std::vector<ArcPoint> dome::sliderBand(const ArcGeometry& arc, double width, double centre, double reach) {
    auto points = arcPolyline(arc, centre - reach, 0, width);
    for (double x = width; x >= 0; x -= rowStep) {
        points.push_back({x, arc.y(float(centre + reach), float(x))});
    }
    return points;
}

bool dome::contains(std::span<const ArcPoint> outline, ArcPoint point) {
    bool inside = false;
    for (size_t index = 0, previous = outline.size() - 1; index < outline.size(); previous = index++) {
        const ArcPoint& a = outline[index];
        const ArcPoint& b = outline[previous];
        if ((a.y > point.y) != (b.y > point.y) &&
            point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

float arcSlider::value(double x, double width) {
    if (width - 2 * inset <= 0) {
        return 0;
    }
    return float(std::clamp((x - inset) / (width - 2 * inset), 0.0, 1.0));
}

double arcSlider::fillEnd(float value, double width) {
    return inset + (width - 2 * inset) * std::clamp(double(value), 0.0, 1.0);
}

double arcSlider::knobRadius(float value) {
    return 10 + 12 * double(value);
}

std::string arcSlider::percentText(float value) {
    return std::to_string(std::lround(double(value) * 100)) + "%";
}

float arcSlider::incremented(float value) {
    return std::min(value + float(accessibilityStep), 1.0f);
}

float arcSlider::decremented(float value) {
    return std::max(value - float(accessibilityStep), 0.0f);
}

} // namespace orvi
