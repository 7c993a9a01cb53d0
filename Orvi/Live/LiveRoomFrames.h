#pragma once

#include "OrviCore/Live/LiveSession.h"
#include "OrviCore/Live/RoomEvent.h"

#include <optional>
#include <string>
#include <string_view>

// The text frames of a live session's room, both ways.
namespace orvi::liveRoom {

// The event a server frame stands for; none for a frame that does not decode, an unknown event,
// a "joined" without its member, a "left" without its device or a signal of an unknown type.
std::optional<RoomEvent> event(std::string_view text);

// A signal sent through the room: "toDeviceId", "messageType", "payload" in this order; none when
// a text is not UTF-8.
std::optional<std::string> outgoingFrame(std::string_view toDeviceId, SignalType type,
                                         std::string_view payload);

} // namespace orvi::liveRoom
