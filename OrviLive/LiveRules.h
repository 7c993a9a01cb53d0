#pragma once

#include "OrviCore/Live/LiveSession.h"
#include "OrviLive/LiveTiming.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The link engine's small pure rules on times, identifiers and description texts.
namespace orvi::LiveRules {

inline constexpr std::string_view restartPrefix = "ice-restart:";
// The leave reasons of a peer that asks for its link to be rebuilt, or for ICE to be restarted.
inline constexpr std::string_view resetReason = "reset";
inline constexpr std::string_view restartIceReason = "restart-ice";

// Wall-clock milliseconds since 1970, halves rounded away from zero.
int64_t nowMillis();
int64_t roundedMillis(std::chrono::nanoseconds sinceEpoch);

// The first 8 characters, for log lines.
std::string shortId(std::string_view id);
// The text in lower case (ASCII), for log lines.
std::string lowerCase(std::string_view text);

bool canReuseIce(const std::optional<IceConfiguration>& ice, int64_t now, const LiveTiming& timing);
int64_t stepOutRemaining(int64_t now, int64_t until, const LiveTiming& timing);
int64_t cursorStart(int64_t cursor, const LiveTiming& timing);
int64_t stepBack(int64_t value);
// UTF-16 code unit order, a proper prefix first: the order both peers compute alike.
bool precedes(std::string_view first, std::string_view second);
std::optional<std::string> restartPayload(std::string_view text);
// The letters right after the first " typ " of a candidate line: host, srflx, prflx, relay.
std::optional<std::string> candidateType(std::string_view candidateLine);
bool offerStands(int64_t age, const LiveTiming& timing);
int64_t candidateCount(std::string_view description);
bool heartbeatLost(int64_t now, int64_t lastSeen, const LiveTiming& timing);
int64_t retryDelay(int64_t attempt, const LiveTiming& timing);
bool sameAndEarlier(std::string_view a, int64_t timeA, std::string_view b, int64_t timeB);
bool sameAndUnflagged(std::string_view a, std::string_view b, bool flag);
bool isDeparture(std::string_view reason);

} // namespace orvi::LiveRules
