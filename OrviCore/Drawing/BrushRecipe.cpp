#include "OrviCore/Drawing/BrushRecipe.h"

#include "OrviCore/Drawing/Brushes.h"
#include "OrviCore/Json/TextWriter.h"
#include "OrviCore/Json/ValueWriter.h"

#include <algorithm>
#include <cmath>

namespace orvi {

namespace {

struct ParameterRange {
    float minimum;
    float maximum;
};

const std::map<std::string, ParameterRange, std::less<>>& parameterRanges() {
    static const std::map<std::string, ParameterRange, std::less<>> ranges{
        {"widthFactor", {0.1f, 5}},       {"opacity", {0, 1}},
        {"defaultWidth", {0.001f, 0.1f}}, {"defaultOpacity", {0, 1}},
        {"stampSpacing", {0.02f, 2}},     {"stampFlow", {0.01f, 1}},
        {"stampHardness", {0, 1}},        {"stampRoundness", {0.05f, 1}},
        {"stampAngle", {-360, 360}},      {"stampScatter", {0, 2}},
        {"stampAngleJitter", {0, 180}},   {"stampSizeJitter", {0, 1}},
        {"stampFlowJitter", {0, 1}},
    };
    return ranges;
}

bool isIDStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string lowerCased(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; });
    return lower;
}

std::string upperCased(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; });
    return upper;
}

bool validParameters(const std::map<std::string, float>& parameters) {
    return std::ranges::all_of(parameters, [](const auto& entry) {
        const auto range = parameterRanges().find(entry.first);
        return range != parameterRanges().end() && std::isfinite(entry.second) &&
               entry.second >= range->second.minimum && entry.second <= range->second.maximum;
    });
}

} // namespace

std::optional<BrushRecipe> BrushRecipe::make(std::string id, uint32_t version, std::string baseTool,
                                             uint32_t baseVersion, std::map<std::string, float> parameters) {
    if (!validID(id) || version < 1 || version > 1000000) {
        return std::nullopt;
    }
    const auto tool = drawingToolNamed(lowerCased(baseTool));
    if (!tool || *tool == DrawingTool::eraser || *tool == DrawingTool::fill ||
        upperCased(baseTool) != baseTool) {
        return std::nullopt;
    }
    const auto& versions = Brushes::versions(*tool);
    const auto base = std::ranges::find(versions, baseVersion, &BrushSpec::version);
    if (base == versions.end() || !validParameters(parameters)) {
        return std::nullopt;
    }
    const bool setsStamp =
        std::ranges::any_of(parameters, [](const auto& entry) { return entry.first.starts_with("stamp"); });
    if (setsStamp && !base->stamp) {
        return std::nullopt;
    }
    return BrushRecipe{std::move(id), version, std::move(baseTool), baseVersion, std::move(parameters)};
}

bool BrushRecipe::validID(std::string_view id) {
    if (id.empty() || id.size() > 80 || !isIDStart(id.front())) {
        return false;
    }
    return std::ranges::all_of(id, [](char c) { return isIDStart(c) || c == '.' || c == '_' || c == '-'; });
}

DrawingTool BrushRecipe::tool() const {
    return drawingToolNamed(lowerCased(baseTool)).value_or(DrawingTool::brush);
}

BrushSpec BrushRecipe::resolve() const {
    BrushSpec spec = Brushes::spec(tool(), baseVersion);
    const auto set = [this](const char* name, float& field) {
        if (const auto found = parameters.find(name); found != parameters.end()) {
            field = found->second;
        }
    };
    set("widthFactor", spec.widthFactor);
    set("opacity", spec.opacity);
    set("defaultWidth", spec.defaultWidth);
    set("defaultOpacity", spec.defaultOpacity);
    if (spec.stamp) {
        set("stampSpacing", spec.stamp->spacing);
        set("stampFlow", spec.stamp->flow);
        set("stampHardness", spec.stamp->hardness);
        set("stampRoundness", spec.stamp->roundness);
        set("stampAngle", spec.stamp->angleDegrees);
        set("stampScatter", spec.stamp->scatter);
        set("stampAngleJitter", spec.stamp->angleJitterDegrees);
        set("stampSizeJitter", spec.stamp->sizeJitter);
        set("stampFlowJitter", spec.stamp->flowJitter);
    }
    return spec;
}

void BrushRecipe::write(json::Sink& out) const {
    out.beginObject();
    out.member("baseTool", baseTool);
    out.member("baseVersion", baseVersion);
    out.member("id", id);
    out.key("parameters");
    out.beginObject();
    for (const auto& [name, value] : parameters) {
        out.member(name, value);
    }
    out.endObject();
    out.member("version", version);
    out.endObject();
}

json::Value BrushRecipe::toJson() const {
    json::ValueWriter out;
    write(out);
    return std::move(out).take();
}

std::string BrushRecipe::json() const {
    json::TextWriter out;
    write(out);
    // Every value of a checked recipe is finite, so writing cannot fail.
    return std::move(out).finish().value_or("{}");
}

json::Result<BrushRecipe> BrushRecipe::fromJson(const json::Reader& reader) {
    const auto id = reader["id"].get<std::string>();
    const auto version = reader["version"].get<uint32_t>();
    const auto baseTool = reader["baseTool"].get<std::string>();
    const auto baseVersion = reader["baseVersion"].get<uint32_t>();
    std::map<std::string, float> parameters;
    for (const auto& [name, value] : reader["parameters"].members()) {
        parameters[name] = value.get<float>();
    }
    if (reader.failed()) {
        return std::unexpected(*reader.error());
    }
    auto recipe = make(id, version, baseTool, baseVersion, std::move(parameters));
    if (!recipe) {
        reader.fail(json::Error::Kind::invalid, "Unsupported brush recipe");
        return std::unexpected(*reader.error());
    }
    return *std::move(recipe);
}

std::optional<BrushRecipe> BrushRecipe::decode(std::string_view text) {
    if (text.size() > maxJsonBytes) {
        return std::nullopt;
    }
    const auto document = json::parse(text);
    if (!document) {
        return std::nullopt;
    }
    const auto recipe = fromJson(json::Reader(*document));
    if (!recipe) {
        return std::nullopt;
    }
    return *recipe;
}

} // namespace orvi
