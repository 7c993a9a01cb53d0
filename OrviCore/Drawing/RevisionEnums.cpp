#include "OrviCore/Drawing/RevisionEnums.h"

namespace orvi::RevisionWire {

const std::map<std::string, ProtoNames>& schemaEnums() {
    static const std::map<std::string, ProtoNames> enums{
        {"Tool", protoNames<Tool>()},
        {"FrameStyle", protoNames<FrameStyle>()},
        {"TextFont", protoNames<TextFont>()},
        {"ShapeKind", protoNames<ShapeKind>()},
    };
    return enums;
}

std::string androidName(TextFont font) {
    if (font == TextFont::unspecified) {
        return "CLASSIC";
    }
    constexpr std::string_view prefix = "TEXT_FONT_";
    return std::string(EnumCases<TextFont>::names[rawValue(font)].substr(prefix.size()));
}

std::string_view upperCaseName(FrameStyle style) {
    constexpr std::string_view prefix = "FRAME_STYLE_";
    return EnumCases<FrameStyle>::names[rawValue(style)].substr(prefix.size());
}

std::optional<FrameStyle> frameStyleNamed(std::string_view name) {
    for (const FrameStyle style : allCases<FrameStyle>()) {
        if (upperCaseName(style) == name) {
            return style;
        }
    }
    return std::nullopt;
}

} // namespace orvi::RevisionWire
