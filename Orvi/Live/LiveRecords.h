#pragma once

#include "Orvi/API/Bodies/IceServerBodies.h"
#include "Orvi/API/Bodies/LiveSessionBodies.h"
#include "OrviCore/Live/LiveSession.h"

#include <optional>

// The core's live values made from the backend's bodies, field by field.
namespace orvi::liveRecords {

LiveMember member(const api::LiveMemberDTO& body);
LiveSession session(const api::LiveSessionDTO& body);
// None for a signal whose type text is not one of the four, matched exactly; its expiry is dropped.
std::optional<Signal> signal(const api::SignalDTO& body);
// The servers in the backend's order, valid until `expiresAt`.
IceConfiguration iceConfiguration(const std::vector<api::IceServerDTO>& servers, int64_t expiresAt);

} // namespace orvi::liveRecords
