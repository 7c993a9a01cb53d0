#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The choices that revision messages carry as plain numbers. Messages keep the raw numbers, so a
// number that names no case survives a round trip; these types are for where a number must be
// understood.
namespace orvi::RevisionWire {

enum class Tool : uint32_t {
    unspecified,
    brush,
    pen,
    highlighter,
    fill,
    pencil,
    marker,
    airbrush,
    calligraphy,
    crayon,
    neon,
    chalk,
    rainbow,
    watercolour,
    glitter,
};

enum class FrameStyle : uint32_t { plain, polaroid, stamp, outline };

enum class TextFont : uint32_t {
    unspecified,
    classic,
    strong,
    modern,
    serif,
    typewriter,
    script,
    handwritten,
    neat,
    rounded,
    retro,
    tall,
    pixel,
    sketch,
    block,
    groovy,
};

enum class ShapeKind : uint32_t { unspecified, rectangle, ellipse, triangle, pentagon, hexagon, line };

using ProtoNames = std::map<uint32_t, std::string>;

// Schema names in raw-value order; the array size is the case count.
template <class E> struct EnumCases;

template <> struct EnumCases<Tool> {
    static constexpr std::array<std::string_view, 15> names{
        "TOOL_UNSPECIFIED", "TOOL_BRUSH",  "TOOL_PEN",      "TOOL_HIGHLIGHTER", "TOOL_FILL",
        "TOOL_PENCIL",      "TOOL_MARKER", "TOOL_AIRBRUSH", "TOOL_CALLIGRAPHY", "TOOL_CRAYON",
        "TOOL_NEON",        "TOOL_CHALK",  "TOOL_RAINBOW",  "TOOL_WATERCOLOUR", "TOOL_GLITTER"};
};

template <> struct EnumCases<FrameStyle> {
    static constexpr std::array<std::string_view, 4> names{"FRAME_STYLE_PLAIN", "FRAME_STYLE_POLAROID",
                                                           "FRAME_STYLE_STAMP", "FRAME_STYLE_OUTLINE"};
};

template <> struct EnumCases<TextFont> {
    static constexpr std::array<std::string_view, 16> names{
        "TEXT_FONT_UNSPECIFIED", "TEXT_FONT_CLASSIC",    "TEXT_FONT_STRONG", "TEXT_FONT_MODERN",
        "TEXT_FONT_SERIF",       "TEXT_FONT_TYPEWRITER", "TEXT_FONT_SCRIPT", "TEXT_FONT_HANDWRITTEN",
        "TEXT_FONT_NEAT",        "TEXT_FONT_ROUNDED",    "TEXT_FONT_RETRO",  "TEXT_FONT_TALL",
        "TEXT_FONT_PIXEL",       "TEXT_FONT_SKETCH",     "TEXT_FONT_BLOCK",  "TEXT_FONT_GROOVY"};
};

template <> struct EnumCases<ShapeKind> {
    static constexpr std::array<std::string_view, 7> names{
        "SHAPE_KIND_UNSPECIFIED", "SHAPE_KIND_RECTANGLE", "SHAPE_KIND_ELLIPSE", "SHAPE_KIND_TRIANGLE",
        "SHAPE_KIND_PENTAGON",    "SHAPE_KIND_HEXAGON",   "SHAPE_KIND_LINE"};
};

template <class E> constexpr uint32_t rawValue(E value) {
    return static_cast<uint32_t>(value);
}

// The case whose number `raw` is, or none from the case count upward.
template <class E> constexpr std::optional<E> fromRaw(uint32_t raw) {
    if (raw >= EnumCases<E>::names.size()) {
        return std::nullopt;
    }
    return static_cast<E>(raw);
}

template <class E> std::vector<E> allCases() {
    std::vector<E> cases;
    for (uint32_t raw = 0; raw < EnumCases<E>::names.size(); ++raw) {
        cases.push_back(static_cast<E>(raw));
    }
    return cases;
}

template <class E> const ProtoNames& protoNames() {
    static const ProtoNames names = [] {
        ProtoNames built;
        for (uint32_t raw = 0; raw < EnumCases<E>::names.size(); ++raw) {
            built.emplace(raw, std::string(EnumCases<E>::names[raw]));
        }
        return built;
    }();
    return names;
}

// Enumeration name to its schema names: "Tool", "FrameStyle", "TextFont", "ShapeKind".
const std::map<std::string, ProtoNames>& schemaEnums();

// The upper-case name under which a type face is stored as text; `unspecified` reads as "CLASSIC".
std::string androidName(TextFont font);

// A frame style's stored name, "PLAIN", "POLAROID", "STAMP" or "OUTLINE".
std::string_view upperCaseName(FrameStyle style);
// Exact: any other text, "plain" included, is none.
std::optional<FrameStyle> frameStyleNamed(std::string_view name);

} // namespace orvi::RevisionWire
