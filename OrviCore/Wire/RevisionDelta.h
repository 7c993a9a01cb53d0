#pragma once

#include "OrviCore/Wire/RevisionOperations.h"

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The revision delta: the message in which a revision of a note travels to and from the server.
namespace orvi::RevisionWire {

struct CanvasAspectRatio {
    uint32_t width = 0;
    uint32_t height = 0;

    friend bool operator==(const CanvasAspectRatio&, const CanvasAspectRatio&) = default;
};

// One mark of the revision; the field number of a case is its position in the variant plus one.
struct Operation {
    using OneOf_Operation = std::variant<StrokeOperation, ImageOperation, TextOperation, FillOperation,
                                         StyleOperation, ShapeOperation>;

    std::optional<OneOf_Operation> operation;

    friend bool operator==(const Operation&, const Operation&) = default;
};

struct RevisionDelta {
    uint32_t formatVersion = 0;
    std::optional<CanvasAspectRatio> canvas;
    std::vector<Operation> operations;
    std::vector<std::string> brushRecipesJson;

    friend bool operator==(const RevisionDelta&, const RevisionDelta&) = default;
};

// Message name to its field table, for every message of the revision set. Published schema only:
// encoding and decoding never consult it.
const std::map<std::string, std::vector<ProtoFieldDescriptor>>& schemaMessages();

} // namespace orvi::RevisionWire

namespace orvi {

template <> struct ProtoSchema<RevisionWire::CanvasAspectRatio> {
    using Message = RevisionWire::CanvasAspectRatio;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"width", 1, "uint32", singular, &Message::width},
        ProtoField{"height", 2, "uint32", singular, &Message::height},
    };
};

template <> struct ProtoSchema<RevisionWire::Operation> {
    using Message = RevisionWire::Operation;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        protoCase<0>("stroke", 1, "StrokeOperation", &Message::operation),
        protoCase<1>("image", 2, "ImageOperation", &Message::operation),
        protoCase<2>("text", 3, "TextOperation", &Message::operation),
        protoCase<3>("fill", 4, "FillOperation", &Message::operation),
        protoCase<4>("style", 5, "StyleOperation", &Message::operation),
        protoCase<5>("shape", 6, "ShapeOperation", &Message::operation),
    };
};

template <> struct ProtoSchema<RevisionWire::RevisionDelta> {
    using Message = RevisionWire::RevisionDelta;
    using enum ProtoFieldDescriptor::Label;
    static constexpr std::tuple fields{
        ProtoField{"format_version", 1, "uint32", singular, &Message::formatVersion},
        ProtoField{"canvas", 2, "CanvasAspectRatio", singular, &Message::canvas},
        ProtoField{"operations", 3, "Operation", repeated, &Message::operations},
        ProtoField{"brush_recipes_json", 4, "string", repeated, &Message::brushRecipesJson},
    };
};

} // namespace orvi
