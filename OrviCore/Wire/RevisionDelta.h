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
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

// One mark of the revision; the field number of a case is its position in the variant plus one.
struct Operation {
    using OneOf_Operation = std::variant<StrokeOperation, ImageOperation, TextOperation, FillOperation,
                                         StyleOperation, ShapeOperation>;

    std::optional<OneOf_Operation> operation;

    friend bool operator==(const Operation&, const Operation&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

struct RevisionDelta {
    uint32_t formatVersion = 0;
    std::optional<CanvasAspectRatio> canvas;
    std::vector<Operation> operations;
    std::vector<std::string> brushRecipesJson;

    friend bool operator==(const RevisionDelta&, const RevisionDelta&) = default;
    static const std::vector<ProtoFieldDescriptor>& protoFields();
    ProtoWriter encodeFields(ProtoWriter writer) const;
    void decodeFields(ProtoReader& reader);
};

// Message name to its field table, for every message of the revision set. Published schema only:
// encoding and decoding never consult it.
const std::map<std::string, std::vector<ProtoFieldDescriptor>>& schemaMessages();

} // namespace orvi::RevisionWire
