#pragma once

#include "OrviCore/Drawing/NormalizedPoint.h"
#include "OrviCore/Wire/LiveWireStrokeMessages.h"

#include <optional>
#include <span>
#include <vector>

// Points between the drawing model and live messages.
namespace orvi::LivePoints {

LiveWire::Point wire(const NormalizedPoint& point);
std::vector<LiveWire::Point> wire(std::span<const NormalizedPoint> points);

// The points of a received stroke message, or none when there are more than one message may carry or
// any has a position that is not finite or a pressure outside 0...1. Time offsets are not judged.
std::optional<std::vector<NormalizedPoint>> received(std::span<const LiveWire::Point> points);

} // namespace orvi::LivePoints
