#include "OrviCore/Live/StrokeCodec.h"

#include "OrviCore/Drawing/Stroke.h"
#include "OrviCore/Live/LivePoints.h"

#include <cmath>

namespace orvi::StrokeCodec {

namespace {

constexpr uint32_t glitterVersion = 4;
constexpr uint32_t recipeVersion = 5;

LiveWire::Envelope::OneOf_Payload payload(const LiveStrokeOperation::Begin& begin) {
    return LiveWire::StrokeBegin{begin.strokeId,
                                 liveNumber(begin.tool),
                                 begin.colorARGB,
                                 begin.width,
                                 LivePoints::wire(begin.points),
                                 begin.brushVersion,
                                 begin.glitterColors,
                                 begin.brushRecipe ? begin.brushRecipe->json() : std::string()};
}

LiveWire::Envelope::OneOf_Payload payload(const LiveStrokeOperation::Points& points) {
    return LiveWire::StrokePoints{points.strokeId, LivePoints::wire(points.points)};
}

LiveWire::Envelope::OneOf_Payload payload(const LiveStrokeOperation::End& end) {
    return LiveWire::StrokeEnd{end.strokeId};
}

LiveWire::Envelope::OneOf_Payload payload(const LiveStrokeOperation::Cancel& cancel) {
    return LiveWire::StrokeCancel{cancel.strokeId};
}

std::optional<LiveStrokeOperation> decodeBegin(const LiveWire::StrokeBegin& begin, uint32_t protocolVersion) {
    const auto tool = drawingToolFromLiveNumber(begin.tool);
    if (!tool || !std::isfinite(begin.width) || !(begin.width > 0) || begin.strokeId.empty()) {
        return std::nullopt;
    }
    auto points = LivePoints::received(begin.points);
    if (!points) {
        return std::nullopt;
    }
    if (!begin.glitterColorsArgb.empty() &&
        (protocolVersion < glitterVersion ||
         !Stroke::validGlitterColors(*tool, begin.brushVersion, begin.colorArgb, begin.glitterColorsArgb))) {
        return std::nullopt;
    }
    std::optional<BrushRecipe> recipe;
    if (!begin.brushRecipeJson.empty()) {
        if (protocolVersion < recipeVersion) {
            return std::nullopt;
        }
        recipe = BrushRecipe::decode(begin.brushRecipeJson);
        if (!recipe || recipe->tool() != *tool || recipe->baseVersion != begin.brushVersion) {
            return std::nullopt;
        }
    }
    return LiveStrokeOperation::Begin{begin.strokeId,          *tool,
                                      begin.colorArgb,         begin.width,
                                      std::move(*points),      BrushVersion::effective(begin.brushVersion),
                                      begin.glitterColorsArgb, std::move(recipe)};
}

} // namespace

LiveWire::Envelope encode(const LiveStrokeOperation& operation, LiveWire::Envelope into) {
    into.payload = std::visit([](const auto& value) { return payload(value); }, operation.value);
    return into;
}

std::optional<LiveStrokeOperation> decode(const LiveWire::Envelope& envelope) {
    if (const auto* begin = envelope.payloadAs<LiveWire::StrokeBegin>()) {
        return decodeBegin(*begin, envelope.protocolVersion);
    }
    if (const auto* points = envelope.payloadAs<LiveWire::StrokePoints>()) {
        auto received = LivePoints::received(points->points);
        if (points->strokeId.empty() || !received) {
            return std::nullopt;
        }
        return LiveStrokeOperation::Points{points->strokeId, std::move(*received)};
    }
    if (const auto* end = envelope.payloadAs<LiveWire::StrokeEnd>()) {
        return end->strokeId.empty()
                   ? std::nullopt
                   : std::optional<LiveStrokeOperation>(LiveStrokeOperation::End{end->strokeId});
    }
    if (const auto* cancel = envelope.payloadAs<LiveWire::StrokeCancel>()) {
        return cancel->strokeId.empty()
                   ? std::nullopt
                   : std::optional<LiveStrokeOperation>(LiveStrokeOperation::Cancel{cancel->strokeId});
    }
    return std::nullopt;
}

} // namespace orvi::StrokeCodec
