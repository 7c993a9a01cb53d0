#include "Orvi/Live/LiveRoomFrames.h"

#include "Orvi/API/Bodies/LiveRoomBodies.h"
#include "Orvi/Live/LiveRecords.h"

#include <nlohmann/json.hpp>

namespace orvi::liveRoom {

std::optional<RoomEvent> event(std::string_view text) {
    auto frame = api::decode<api::LiveRoomFrameDTO>(text);
    if (!frame) {
        return std::nullopt;
    }
    if (frame->event == "present") {
        return RoomEvent{RoomEvent::Present{frame->deviceIds.value_or(std::vector<std::string>{})}};
    }
    if (frame->event == "joined" && frame->member) {
        return RoomEvent{RoomEvent::Arrived{liveRecords::member(*frame->member)}};
    }
    if (frame->event == "left" && frame->deviceId) {
        return RoomEvent{RoomEvent::Left{*frame->deviceId, frame->clean.value_or(false)}};
    }
    if (frame->event == "signal" && frame->signal) {
        if (auto signal = liveRecords::signal(*frame->signal)) {
            return RoomEvent{RoomEvent::Received{std::move(*signal)}};
        }
        return std::nullopt;
    }
    if (frame->event == "refused") {
        return RoomEvent{RoomEvent::Refused{frame->code.value_or(""), frame->toDeviceId}};
    }
    return std::nullopt;
}

std::optional<std::string> outgoingFrame(std::string_view toDeviceId, SignalType type,
                                         std::string_view payload) {
    nlohmann::ordered_json frame;
    frame["toDeviceId"] = toDeviceId;
    frame["messageType"] = rawValue(type);
    frame["payload"] = payload;
    try {
        return frame.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace orvi::liveRoom
