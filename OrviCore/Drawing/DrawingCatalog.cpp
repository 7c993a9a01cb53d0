#include "OrviCore/Drawing/DrawingCatalog.h"

#include "OrviCore/Drawing/CommentLimits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace orvi {

namespace {

using CatalogError = DrawingCatalog::CatalogError;

constexpr std::array<std::string_view, 3> frameStyles{"PLAIN", "POLAROID", "STAMP"};
constexpr std::array<std::string_view, 6> paperKinds{"plain", "ruled",     "grid",
                                                     "dots",  "parchment", "textured"};

bool within(float value, float low, float high) {
    return std::isfinite(value) && value >= low && value <= high;
}

// Within low...high, NaN and infinities as 0, -0 as 0.
float clampedOrZero(float value, float high) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, high) + 0.0f : 0.0f;
}

template <class Entry> bool validEntries(const std::vector<Entry>& entries) {
    if (entries.size() > DrawingCatalog::maxEntries) {
        return false;
    }
    std::set<std::string> seen;
    for (const auto& entry : entries) {
        if (!seen.insert(entry.id + ":" + std::to_string(entry.version)).second) {
            return false;
        }
        const size_t first = entry.name.find_first_not_of(" \t");
        if (!BrushRecipe::validID(entry.id) || entry.version < 1 || entry.version > 1000000 ||
            first == std::string::npos ||
            CommentLimits::graphemes(entry.name) > DrawingCatalog::maxNameCharacters) {
            return false;
        }
    }
    return true;
}

bool validFrame(const FramePreset& frame) {
    return std::ranges::find(frameStyles, frame.style) != frameStyles.end() &&
           within(frame.width, 0, ImageFrame::maxWidth) && within(frame.cornerRadius, 0, 1);
}

bool validPaper(const PaperPreset& paper) {
    return std::ranges::find(paperKinds, paper.kind) != paperKinds.end() &&
           within(paper.spacing, 0.015f, 0.2f) && within(paper.lineWidth, 0.0005f, 0.01f);
}

BrushPreset readBrush(const json::Reader& reader) {
    BrushPreset preset{
        .id = reader["id"].get<std::string>(),
        .version = reader["version"].get<uint32_t>(),
        .name = reader["name"].get<std::string>(),
        .recipe = {},
    };
    // A refused recipe records its error on the shared reader.
    if (auto recipe = BrushRecipe::fromJson(reader["recipe"])) {
        preset.recipe = *std::move(recipe);
    }
    return preset;
}

FramePreset readFrame(const json::Reader& reader) {
    return {
        .id = reader["id"].get<std::string>(),
        .version = reader["version"].get<uint32_t>(),
        .name = reader["name"].get<std::string>(),
        .style = reader["style"].get<std::string>(),
        .width = reader["width"].get<float>(),
        .cornerRadius = reader["cornerRadius"].get<float>(),
        .argb = reader["argb"].get<int32_t>(),
    };
}

PaperPreset readPaper(const json::Reader& reader) {
    return {
        .id = reader["id"].get<std::string>(),
        .version = reader["version"].get<uint32_t>(),
        .name = reader["name"].get<std::string>(),
        .kind = reader["kind"].get<std::string>(),
        .spacing = reader["spacing"].get<float>(),
        .lineWidth = reader["lineWidth"].get<float>(),
        .inkArgb = reader["inkArgb"].get<int32_t>(),
    };
}

template <class Entry>
std::vector<Entry> readList(const json::Reader& list, Entry (*read)(const json::Reader&)) {
    std::vector<Entry> entries;
    for (const auto& element : list.elements()) {
        entries.push_back(read(element));
    }
    return entries;
}

json::Value entryJson(const auto& entry) {
    json::Value object = json::Value::object();
    object["id"] = entry.id;
    object["version"] = entry.version;
    object["name"] = entry.name;
    return object;
}

} // namespace

ImageFrame FramePreset::frame() const {
    RevisionWire::FrameStyle kind = RevisionWire::FrameStyle::plain;
    if (style == "POLAROID") {
        kind = RevisionWire::FrameStyle::polaroid;
    } else if (style == "STAMP") {
        kind = RevisionWire::FrameStyle::stamp;
    }
    return ImageFrame(static_cast<uint32_t>(argb), clampedOrZero(width, ImageFrame::maxWidth),
                      clampedOrZero(cornerRadius, 1), kind);
}

const DrawingCatalog& DrawingCatalog::builtIn() {
    static const DrawingCatalog catalog = [] {
        constexpr auto ink = static_cast<int32_t>(0xFFBCBCBCu);
        return DrawingCatalog{
            .schemaVersion = 1,
            .rendererVersion = 1,
            .brushes = {},
            .frames = {},
            .papers =
                {
                    {"orvi.plain", 1, "Plain", "plain", 0.045f, 0.001f, ink},
                    {"orvi.ruled", 2, "Ruled", "ruled", 0.11f, 0.001f, ink},
                    {"orvi.grid", 2, "Grid", "grid", 0.11f, 0.001f, ink},
                    {"orvi.dots", 2, "Dot grid", "dots", 0.11f, 0.0015f, ink},
                    {"orvi.parchment", 2, "Parchment", "parchment", 0.045f, 0.001f, ink},
                    {"orvi.textured", 1, "Textured", "textured", 0.045f, 0.001f, ink},
                },
        };
    }();
    return catalog;
}

std::expected<DrawingCatalog, DrawingCatalog::DecodeError>
DrawingCatalog::decode(std::span<const uint8_t> bytes) {
    if (bytes.size() > maxBytes) {
        return std::unexpected(CatalogError::invalid);
    }
    const auto document =
        json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!document) {
        return std::unexpected(document.error());
    }
    const json::Reader reader(*document);
    DrawingCatalog catalog{
        .schemaVersion = reader["schemaVersion"].get<int64_t>(),
        .rendererVersion = reader["rendererVersion"].get<int64_t>(),
        .brushes = readList(reader["brushes"], readBrush),
        .frames = readList(reader["frames"], readFrame),
        .papers = readList(reader["papers"], readPaper),
    };
    if (reader.failed()) {
        return std::unexpected(*reader.error());
    }
    if (catalog.schemaVersion != 1 || catalog.rendererVersion != 1) {
        return std::unexpected(CatalogError::unsupported);
    }
    const bool recipesMatch = std::ranges::all_of(catalog.brushes, [](const BrushPreset& preset) {
        return preset.id == preset.recipe.id && preset.version == preset.recipe.version;
    });
    if (!validEntries(catalog.brushes) || !validEntries(catalog.frames) || !validEntries(catalog.papers) ||
        !recipesMatch || !std::ranges::all_of(catalog.frames, validFrame) ||
        !std::ranges::all_of(catalog.papers, validPaper)) {
        return std::unexpected(CatalogError::invalid);
    }
    return catalog;
}

json::Value DrawingCatalog::toJson() const {
    json::Value brushList = json::Value::array();
    for (const auto& preset : brushes) {
        json::Value object = entryJson(preset);
        object["recipe"] = preset.recipe.toJson();
        brushList.push_back(std::move(object));
    }
    json::Value frameList = json::Value::array();
    for (const auto& preset : frames) {
        json::Value object = entryJson(preset);
        object["style"] = preset.style;
        object["width"] = json::number(preset.width);
        object["cornerRadius"] = json::number(preset.cornerRadius);
        object["argb"] = preset.argb;
        frameList.push_back(std::move(object));
    }
    json::Value paperList = json::Value::array();
    for (const auto& preset : papers) {
        json::Value object = entryJson(preset);
        object["kind"] = preset.kind;
        object["spacing"] = json::number(preset.spacing);
        object["lineWidth"] = json::number(preset.lineWidth);
        object["inkArgb"] = preset.inkArgb;
        paperList.push_back(std::move(object));
    }
    json::Value object = json::Value::object();
    object["schemaVersion"] = schemaVersion;
    object["rendererVersion"] = rendererVersion;
    object["brushes"] = std::move(brushList);
    object["frames"] = std::move(frameList);
    object["papers"] = std::move(paperList);
    return object;
}

} // namespace orvi
