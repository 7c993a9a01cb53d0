#include "OrviCore/Live/LivePoints.h"

#include "OrviCore/Live/LiveProtocol.h"

namespace orvi::LivePoints {

LiveWire::Point wire(const NormalizedPoint& point) {
    return {point.x, point.y, point.pressure, point.timeOffsetMillis};
}

std::vector<LiveWire::Point> wire(std::span<const NormalizedPoint> points) {
    std::vector<LiveWire::Point> result;
    result.reserve(points.size());
    for (const NormalizedPoint& point : points) {
        result.push_back(wire(point));
    }
    return result;
}

std::optional<std::vector<NormalizedPoint>> received(std::span<const LiveWire::Point> points) {
    if (static_cast<int64_t>(points.size()) > LiveProtocol::maxPointsPerFrame) {
        return std::nullopt;
    }
    std::vector<NormalizedPoint> result;
    result.reserve(points.size());
    for (const LiveWire::Point& point : points) {
        const NormalizedPoint model{point.x, point.y, point.pressure, point.timeOffsetMillis};
        if (!model.isValid()) {
            return std::nullopt;
        }
        result.push_back(model);
    }
    return result;
}

} // namespace orvi::LivePoints
