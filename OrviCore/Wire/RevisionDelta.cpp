#include "OrviCore/Wire/RevisionDelta.h"

namespace orvi::RevisionWire {

const std::map<std::string, std::vector<ProtoFieldDescriptor>>& schemaMessages() {
    static const std::map<std::string, std::vector<ProtoFieldDescriptor>> messages{
        {"Point", protoFieldsOf<Point>()},
        {"StrokeOperation", protoFieldsOf<StrokeOperation>()},
        {"ImageOperation", protoFieldsOf<ImageOperation>()},
        {"ImageFrame", protoFieldsOf<ImageFrame>()},
        {"TextOperation", protoFieldsOf<TextOperation>()},
        {"ShapeOperation", protoFieldsOf<ShapeOperation>()},
        {"FillOperation", protoFieldsOf<FillOperation>()},
        {"StyleOperation", protoFieldsOf<StyleOperation>()},
        {"Operation", protoFieldsOf<Operation>()},
        {"CanvasAspectRatio", protoFieldsOf<CanvasAspectRatio>()},
        {"RevisionDelta", protoFieldsOf<RevisionDelta>()},
    };
    return messages;
}

} // namespace orvi::RevisionWire
