#include "OrviCore/Wire/LiveWireEnvelope.h"

namespace orvi::LiveWire {

const std::map<std::string, std::vector<ProtoFieldDescriptor>>& schemaMessages() {
    static const std::map<std::string, std::vector<ProtoFieldDescriptor>> messages{
        {"Envelope", protoFieldsOf<Envelope>()},
        {"SessionHello", protoFieldsOf<SessionHello>()},
        {"AuthChallenge", protoFieldsOf<AuthChallenge>()},
        {"AuthResponse", protoFieldsOf<AuthResponse>()},
        {"Point", protoFieldsOf<Point>()},
        {"StrokeBegin", protoFieldsOf<StrokeBegin>()},
        {"StrokePoints", protoFieldsOf<StrokePoints>()},
        {"StrokeEnd", protoFieldsOf<StrokeEnd>()},
        {"StrokeCancel", protoFieldsOf<StrokeCancel>()},
        {"StickerPlace", protoFieldsOf<StickerPlace>()},
        {"ImageFrame", protoFieldsOf<ImageFrame>()},
        {"PlacedText", protoFieldsOf<PlacedText>()},
        {"PlacedShape", protoFieldsOf<PlacedShape>()},
        {"StickerWithdraw", protoFieldsOf<StickerWithdraw>()},
        {"StickerImageChunk", protoFieldsOf<StickerImageChunk>()},
        {"FillBegin", protoFieldsOf<FillBegin>()},
        {"FillChunk", protoFieldsOf<FillChunk>()},
        {"FillWithdraw", protoFieldsOf<FillWithdraw>()},
        {"StyleEdit", protoFieldsOf<StyleEdit>()},
        {"StyleWithdraw", protoFieldsOf<StyleWithdraw>()},
        {"SessionLeave", protoFieldsOf<SessionLeave>()},
        {"HeartbeatPing", protoFieldsOf<HeartbeatPing>()},
        {"HeartbeatPong", protoFieldsOf<HeartbeatPong>()},
        {"RoomInvite", protoFieldsOf<RoomInvite>()},
        {"RoomJoin", protoFieldsOf<RoomJoin>()},
        {"RoomLeave", protoFieldsOf<RoomLeave>()},
        {"RoomClosed", protoFieldsOf<RoomClosed>()},
        {"LinkProbe", protoFieldsOf<LinkProbe>()},
        {"RoomCommitted", protoFieldsOf<RoomCommitted>()},
        {"LiveComment", protoFieldsOf<LiveComment>()},
        {"IdeaRoll", protoFieldsOf<IdeaRoll>()},
    };
    return messages;
}

const std::map<std::string, RevisionWire::ProtoNames>& schemaEnums() {
    static const std::map<std::string, RevisionWire::ProtoNames> enums{
        {"FrameStyle", RevisionWire::protoNames<FrameStyle>()},
    };
    return enums;
}

} // namespace orvi::LiveWire
